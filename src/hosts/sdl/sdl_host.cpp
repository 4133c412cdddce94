#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "host_common/cp437_text.h"
#include "host_common/local_time.h"
#include "host_common/renderer.h"
#include "host_common/screen_tracker.h"
#include "hosts/sdl/event_wait.h"
#include "hosts/sdl/gamepad.h"
#include "hosts/sdl/present_pacing.h"
#include "hosts/sdl/screenshot.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_video.h"
#include "hosts/sdl/window_class.h"
#include "pc/pc.h"

namespace {

// Host events are looked at no more often than this from busy loops.
constexpr double PUMP_INTERVAL = 0.0015;
// Below this, a wait finishes with a plain sleep instead of the event queue.
constexpr double FINE_SLEEP = 0.002;
constexpr double NEVER = std::numeric_limits<double>::infinity();
// How long the title tells where a screenshot went.
constexpr double TITLE_NOTICE_SECONDS = 4.0;
constexpr const char* TITLE = "Ballista";

}  // namespace

struct SdlHost::Impl {
  using SteadyClock = std::chrono::steady_clock;

  SteadyClock::time_point start = SteadyClock::now();
  bool sdlStarted = false;
  std::unique_ptr<SdlVideo> video;
  std::unique_ptr<SdlAudio> audio;
  std::unique_ptr<EventWait> eventWait;
  std::unique_ptr<Gamepads> gamepads;
  Pc* pc = nullptr;
  std::unique_ptr<ScreenTracker> screen;  // once a Pc is attached

  bool closed = false;
  long inputEvents = 0;  // keys and mouse events handled so far
  double lastPump = -NEVER;
  double lastPresent = -NEVER;
  double lastInput = -NEVER;  // when a key or a button last reached the game
  Activity activity = Activity::BUSY;
  bool holdOnScreen = false;  // the last present showed a picture the program held
  IdleGathering idleGathering;
  double idleReturned = -NEVER;  // when the last Idle returned
  bool presentedOnce = false;
  bool windowDirty = true;  // the window needs drawing anew, as before the first present
  bool systemCursorHidden = false;
  bool traceFirstFrame = false;
  double titleRestore = NEVER;  // when the title drops a notice
  std::string title = TITLE;    // the title a notice gives way to

  ~Impl() {
    gamepads.reset();
    audio.reset();
    video.reset();
    if (sdlStarted) SDL_Quit();
  }

  double Now() const { return std::chrono::duration<double>(SteadyClock::now() - start).count(); }

  // --- what the screen needs -------------------------------------------------

  bool Dirty(double now) const {
    if (!screen) return false;
    return windowDirty || screen->FrameChanged(now) || screen->PointerChanged();
  }

  // When the screen must next be presented, if nothing else happens.
  double NextPresent(double now) const {
    if (!screen) return NEVER;
    if (Dirty(now)) return std::max(now, PresentDueAt(now));
    return screen->NextBlink(now);
  }

  double PresentDueAt(double now) const {
    const bool foreground = holdOnScreen || screen->PointerChanged();
    return PresentDue(now, lastPresent, lastInput,
                      PacingActivity(activity, now, idleReturned, lastInput), foreground);
  }

  void PresentIfDue(double now) {
    if (video && Dirty(now) && now >= PresentDueAt(now)) Present(now);
  }

  void Present(double now) {
    const ScreenRegion changed = screen->ShowFrame(now);
    video->Present(screen->Current(), changed, windowDirty, screen->ShowPointer());
    windowDirty = false;
    lastPresent = now;
    holdOnScreen = activity == Activity::HOLD;
    UpdateSystemCursor();
    if (!presentedOnce && traceFirstFrame) {
      // Wall-clock time for the start-up measurement, and the CPU time spent
      // so far, which a busy machine does not inflate.
      const auto wall = std::chrono::system_clock::now().time_since_epoch();
      timespec cpu{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
      std::fprintf(stderr, "ballista: first frame at %.6f (cpu %.1f ms)\n",
                   std::chrono::duration<double>(wall).count(),
                   cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
    }
    presentedOnce = true;
  }

  // --- the mouse ---------------------------------------------------------------

  void MovePointer(int windowX, int windowY) {
    double fx = 0;
    double fy = 0;
    video->PictureFraction(windowX, windowY, fx, fy);
    screen->MovePointer(fx, fy);
  }

  // The system cursor is hidden over the picture while the game shows its pointer.
  void UpdateSystemCursor() {
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    const bool hide = pc->mouse.PointerVisible() && SDL_GetMouseFocus() == video->Window() &&
                      video->InPicture(x, y);
    if (hide != systemCursorHidden) {
      SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
      systemCursorHidden = hide;
    }
  }

  void PlacePointerIfAsked() {
    if (!pc->mouse.TakePlacementPending()) return;
    // Only a window with the keyboard focus may move the desktop's pointer.
    if ((SDL_GetWindowFlags(video->Window()) & SDL_WINDOW_INPUT_FOCUS) == 0) return;
    double fx = 0;
    double fy = 0;
    screen->PointerCentre(fx, fy);
    int x = 0;
    int y = 0;
    video->WindowPoint(fx, fy, x, y);
    SDL_WarpMouseInWindow(video->Window(), x, y);
  }

  static int ButtonBit(Uint8 button) {
    switch (button) {
      case SDL_BUTTON_LEFT:
        return 1;
      case SDL_BUTTON_RIGHT:
        return 2;
      case SDL_BUTTON_MIDDLE:
        return 4;
      default:
        return 0;
    }
  }

  // --- events --------------------------------------------------------------------

  void Pump(double now) {
    lastPump = now;
    // Gamepads start once the first frame is shown, keeping their few
    // milliseconds out of the start-up; controllers already plugged in are
    // announced as if plugged in now.
    if (!gamepads && presentedOnce) gamepads = std::make_unique<Gamepads>();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    if (gamepads && gamepads->TakeChanged()) eventWait->WatchGamepads(gamepads->Devices());
    if (gamepads) gamepads->Repeat(now, [this](const PcKey& key) { PushKey(key); });
    if (now >= titleRestore) {
      SDL_SetWindowTitle(video->Window(), title.c_str());
      titleRestore = NEVER;
    }
    if (pc != nullptr) PlacePointerIfAsked();
    if (audio) audio->CloseWhenIdle(now);
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        windowDirty = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && screen) screen->ReleaseButtons();
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        video->InvalidateTextures();
        windowDirty = true;
        break;
      case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
      case SDL_TEXTINPUT:
        if (pc == nullptr) break;
        for (const std::uint8_t code : TextToCp437(event.text.text))
          pc->Receive(HostInput::Character(code));
        ++inputEvents;
        lastInput = Now();
        break;
      case SDL_MOUSEMOTION:
        if (pc == nullptr || event.motion.windowID != SDL_GetWindowID(video->Window())) break;
        MovePointer(event.motion.x, event.motion.y);
        UpdateSystemCursor();
        ++inputEvents;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        HandleButton(event.button);
        break;
      default:
        if (gamepads) gamepads->Handle(event, Now(), [this](const PcKey& key) { PushKey(key); });
        break;
    }
  }

  // A key for the game, from the keyboard or a gamepad.
  void PushKey(const PcKey& key) {
    if (pc == nullptr) return;
    pc->Receive(key.kind == PcKey::Kind::EXTENDED ? HostInput::Extended(key.code)
                                                  : HostInput::Character(key.code));
    ++inputEvents;
    lastInput = Now();
  }

  void HandleKeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const Uint16 mod = key.keysym.mod;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if ((enter && (mod & KMOD_ALT)) || sym == SDLK_F11) {
      if (!key.repeat) video->ToggleFullscreen();
      return;
    }
    if (sym == SDLK_F5 && (mod & KMOD_CTRL)) {
      if (!key.repeat) SaveScreen();
      return;
    }
    if (pc == nullptr) return;
    if (const std::optional<PcKey> pcKey = PcKeyOfKeyPress(key.keysym)) PushKey(*pcKey);
  }

  void HandleButton(const SDL_MouseButtonEvent& button) {
    const int bit = ButtonBit(button.button);
    if (pc == nullptr || bit == 0) return;
    MovePointer(button.x, button.y);
    pc->Receive(button.type == SDL_MOUSEBUTTONDOWN ? HostInput::Press(bit)
                                                   : HostInput::Release(bit));
    ++inputEvents;
    lastInput = Now();
  }

  // The emulated screen as it is now, at its native resolution.
  void SaveScreen() {
    if (!screen) return;
    const double now = Now();
    const std::string name = SaveScreenshot(screen->TakeFrame(now));
    if (name.empty()) return;
    std::error_code error;
    const std::filesystem::path where = std::filesystem::absolute(name, error);
    const std::string said = "Ballista: screenshot saved to " + (error ? name : where.string());
    std::printf("%s\n", said.c_str());
    std::fflush(stdout);
    SDL_SetWindowTitle(video->Window(), said.c_str());
    titleRestore = now + TITLE_NOTICE_SECONDS;
  }

  // --- waiting -------------------------------------------------------------------

  void ThrowIfClosed() const {
    if (closed) throw HostClosed{};
  }

  // The next moment something is due besides presenting: a gamepad's key
  // repeat, or the title's return from a notice.
  double NextTimer() const {
    return std::min(titleRestore, gamepads ? gamepads->NextRepeat() : NEVER);
  }

  // What the program does while it is in the host, for the pace of presents.
  struct Doing {
    Doing(Impl& host, Activity now) : host(host) { host.activity = now; }
    ~Doing() { host.activity = Activity::BUSY; }
    Doing(const Doing&) = delete;
    Doing& operator=(const Doing&) = delete;
    Impl& host;
  };

  // Handles events and presents until `deadline`, or until input arrives
  // when `untilInput`, sleeping on the event queue in between.
  void WaitUntil(double deadline, bool untilInput) {
    const long inputBefore = inputEvents;
    for (;;) {
      double now = Now();
      // Presenting waits for the display's answer, and events that come
      // meanwhile are read off the connection, where the sleep below would
      // not see them; so the events are handled after the present.
      PresentIfDue(now);
      Pump(Now());
      ThrowIfClosed();
      if (untilInput && inputEvents != inputBefore) return;
      now = Now();
      if (now >= deadline) return;
      const double wake = std::min({deadline, NextPresent(now), NextTimer()});
      const double span = wake - now;
      if (wake == deadline && span < FINE_SLEEP) {
        std::this_thread::sleep_for(std::chrono::duration<double>(span));
        continue;
      }
      eventWait->Wait(span);
    }
  }
};

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}

SdlHost::~SdlHost() = default;

void SdlHost::Open(bool fullscreen) {
  const char* trace = std::getenv("BALLISTA_TRACE_FIRST_FRAME");
  impl_->traceFirstFrame = trace != nullptr && std::string(trace) == "1";
  NameWindowClass();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("cannot start the display: ") + SDL_GetError());
  }
  impl_->sdlStarted = true;
  // Without a desktop SDL falls back to a window nobody can see; unless that
  // was asked for, it is no display at all.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    throw std::runtime_error("no display to open the window on (DISPLAY is not set?)");
  }
  impl_->video = std::make_unique<SdlVideo>();
  if (fullscreen) impl_->video->ToggleFullscreen();
  impl_->eventWait = std::make_unique<EventWait>(impl_->video->Window());
  impl_->audio = std::make_unique<SdlAudio>();
  SDL_StartTextInput();
  impl_->start = Impl::SteadyClock::now();
}

void SdlHost::ReportError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  if (impl_->video) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, TITLE, message.c_str(), impl_->video->Window());
    return;
  }
  // Before the window opens, a box of its own, unless a window nobody can
  // see was asked for (the tests); without a display it simply fails.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const std::string asked = driver != nullptr ? driver : "";
  if (asked != "dummy" && asked != "offscreen") {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, TITLE, message.c_str(), nullptr);
  }
}

std::string SdlHost::ClipboardText() {
  if (SDL_HasClipboardText() != SDL_TRUE) return "";
  char* text = SDL_GetClipboardText();
  std::string copy = text != nullptr ? text : "";
  SDL_free(text);
  return copy;
}

void SdlHost::SetTitle(const std::string& title) {
  impl_->title = title;
  if (impl_->video && impl_->titleRestore == NEVER) {
    SDL_SetWindowTitle(impl_->video->Window(), title.c_str());
  }
}

void SdlHost::Attach(Pc& pc) {
  impl_->pc = &pc;
  impl_->screen = std::make_unique<ScreenTracker>(pc);
  pc.mouse.SetInstalled(true);
}

double SdlHost::Now() {
  return impl_->Now();
}

std::tm SdlHost::LocalTime() {
  return LocalTimeNow();
}

double SdlHost::SecondsSinceMidnight() {
  return SecondsSinceLocalMidnight();
}

void SdlHost::Poll() {
  Impl& host = *impl_;
  if (!host.video) return;
  const double now = host.Now();
  if (now - host.lastPump >= PUMP_INTERVAL) host.Pump(now);
  host.PresentIfDue(now);
  host.ThrowIfClosed();
}

// Short idles are gathered: most return at once, and one sleeps for them all
// until the next background present, so an animated wait wakes the program
// (and the display server) once per present instead of at every step.
void SdlHost::Idle(double maxSeconds) {
  Impl& host = *impl_;
  if (!host.video) return;
  const double now = host.Now();
  const double wake = host.idleGathering.WakeTime(now, maxSeconds);
  if (wake <= now) {
    const Impl::Doing gathered(host, Activity::GATHERED);
    Poll();
    host.idleReturned = host.Now();
    return;
  }
  const Impl::Doing idling(host, Activity::IDLE);
  const long inputBefore = host.inputEvents;
  host.WaitUntil(wake, true);
  host.idleGathering.Woke(host.Now(), host.inputEvents != inputBefore);
  host.idleReturned = host.Now();
}

void SdlHost::SleepUntil(double when) {
  if (!impl_->video) {
    const double span = when - Now();
    if (span > 0) std::this_thread::sleep_for(std::chrono::duration<double>(span));
    return;
  }
  const Impl::Doing holding(*impl_, Activity::HOLD);
  impl_->WaitUntil(when, false);
}

void SdlHost::QueueTone(const Tone& tone) {
  if (impl_->audio) impl_->audio->Queue(tone, Now());
}
