/*
 * Ties the screens, keyboard and mouse to one host and routes data between them. Reads by the game
 * poll the host first; input comes back through Receive, passes the tap if one is set, and Deliver
 * puts it in the keyboard buffer or the mouse driver. Mode changes keep the mouse's pixel size in
 * step with the screen.
 */
#include "pc/pc.h"

Pc::Pc(Host& hostRef) : host(hostRef), speaker(hostRef), clock(hostRef) {
  text.Reset();
  mouse.SetScreenSize(640, 200);
  // Comes last, so the host is handed a PC whose members are built and whose text screen and mouse
  // are set up.
  host.Attach(*this);
}

void Pc::SetTextMode() {
  mode_ = ScreenMode::TEXT;
  text.Reset();
  mouse.SetScreenSize(640, 200);
  ++modeVersion_;
}

void Pc::SetGraphicsMode(int videoMode) {
  const bool ega = videoMode == 9;
  mode_ = ega ? ScreenMode::EGA : ScreenMode::VGA;
  graphics.SetMode(ega ? GraphicsScreen::Mode::EGA : GraphicsScreen::Mode::VGA);
  // Must follow graphics.SetMode, because the size is read from the graphics screen.
  mouse.SetScreenSize(graphics.Width(), graphics.Height());
  ++modeVersion_;
}

Pc::GraphicsSnapshot Pc::SaveGraphicsMode() const {
  return {mode_, graphics, mouse.SaveSettings()};
}

void Pc::RestoreGraphicsMode(const GraphicsSnapshot& snapshot) {
  mode_ = snapshot.mode;
  graphics.Restore(snapshot.screen);
  // Brings back the saved limits and position, which SetScreenSize would replace or clamp.
  mouse.RestoreSettings(snapshot.mouse);
  ++modeVersion_;
}

Console& Pc::Screen() {
  if (mode_ == ScreenMode::TEXT) return text;
  return graphics;
}

bool Pc::KeyWaiting() {
  host.Poll();
  return keyboard.KeyWaiting();
}

std::string Pc::ReadKey() {
  host.Poll();
  return keyboard.ReadKey();
}

void Pc::ReadMouse(int& buttons, int& x, int& y) {
  host.Poll();
  mouse.Read(buttons, x, y);
}

void Pc::Receive(const HostInput& input) {
  if (tap_ == nullptr || !tap_->Take(input)) Deliver(input);
}

void Pc::Deliver(const HostInput& input) {
  switch (input.kind) {
    case HostInput::Kind::CHARACTER:
      keyboard.PushCharacter(static_cast<std::uint8_t>(input.code));
      break;
    case HostInput::Kind::EXTENDED:
      keyboard.PushExtended(static_cast<std::uint8_t>(input.code));
      break;
    case HostInput::Kind::MOVE:
      mouse.Move(input.x, input.y);
      break;
    case HostInput::Kind::PRESS:
      mouse.ButtonDown(input.code);
      break;
    case HostInput::Kind::RELEASE:
      mouse.ButtonUp(input.code);
      break;
  }
}

std::uint64_t Pc::ScreenVersion() const {
  // The mode count in the high bits: after a mode change the value differs
  // whatever the new screen's own count happens to be.
  const std::uint64_t screen = mode_ == ScreenMode::TEXT ? text.Version() : graphics.Version();
  // Mode count 2 and screen count 5 give 2 * 2^40 + 5; the two parts stay separate while the
  // screen count is below 2^40.
  return (modeVersion_ << 40) + screen;
}
