#pragma once

#include <cstdint>
#include <string>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/graphics_screen.h"
#include "pc/host.h"
#include "pc/host_input.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/speaker.h"
#include "pc/text_screen.h"

enum class ScreenMode { TEXT, EGA, VGA };

// The virtual PC the game runs on: screens, keyboard, mouse, speaker and
// clock, kept alive by a host.
class Pc {
 public:
  explicit Pc(Host& host);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Host& host;
  TextScreen text;
  GraphicsScreen graphics;
  Keyboard keyboard;
  MouseDriver mouse;
  Speaker speaker;
  Clock clock;

  ScreenMode Mode() const { return mode_; }
  // 80 x 25 text mode, page 0 written and shown (clears both pages).
  void SetTextMode();
  // 9 is EGA 640 x 350; any other value VGA 640 x 480 (clears the screen).
  void SetGraphicsMode(int videoMode);
  // What a switch to text mode would lose of the graphics mode now set: the
  // whole graphics screen and the mouse driver's settings.
  struct GraphicsSnapshot {
    ScreenMode mode;
    GraphicsScreen screen;
    MouseDriver::Settings mouse;
  };
  GraphicsSnapshot SaveGraphicsMode() const;
  // Back in the saved graphics mode exactly as it was, without a mode set.
  void RestoreGraphicsMode(const GraphicsSnapshot& snapshot);
  // The cells of the current mode: the text screen or text over graphics.
  Console& Screen();

  // Keyboard, with the host's events handled first.
  bool KeyWaiting();
  std::string ReadKey();
  void FlushKeyboard() { keyboard.Flush(); }
  // Mouse driver reading, with the host's events handled first.
  void ReadMouse(int& buttons, int& x, int& y);
  // Nothing to do until input arrives (at most `maxSeconds`).
  void Idle(double maxSeconds) { host.Idle(maxSeconds); }

  // The one door for the host's input: every key, move and button a host
  // hands the PC comes in here. It is offered to the tap when one is set,
  // else delivered at once.
  void Receive(const HostInput& input);
  // Host input past the door: to the keyboard or the mouse driver. A tap
  // (a recorder, a replay, the online lockstep) hands on what it lets in.
  void Deliver(const HostInput& input);
  // The tap that sees the input at the door (nullptr: none).
  void SetInputTap(HostInputTap* tap) { tap_ = tap; }

  // Increases whenever the screen of the current mode may have changed (the
  // mouse pointer, drawn by the host, has its own MouseDriver::Version).
  std::uint64_t ScreenVersion() const;

 private:
  ScreenMode mode_ = ScreenMode::TEXT;
  std::uint64_t modeVersion_ = 0;
  HostInputTap* tap_ = nullptr;
};
