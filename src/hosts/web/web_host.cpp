#include "hosts/web/web_host.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string_view>
#include <vector>

#include "host_common/cp437_text.h"
#include "host_common/local_time.h"
#include "host_common/pc_keys.h"
#include "host_common/pointer_arrow.h"
#include "host_common/renderer.h"
#include "host_common/screen_tracker.h"
#include "host_common/tone_synth.h"
#include "hosts/web/web_keys.h"
#include "hosts/web/web_page.h"
#include "pc/pc.h"

namespace {

constexpr double NEVER = std::numeric_limits<double>::infinity();
// The page stops pulling sound this long after the last tone has played.
constexpr double AUDIO_STOP_AFTER_SECONDS = 0.5;
constexpr const char* POINTER_TARGET = "#pointer";
// Every put costs the browser a commit of the whole canvas, so changes made
// while the program waits for input (the sky's specks) are shown at most
// this often. The answer to a key or a click, and a picture the program holds
// for a moment (a flight's step, a flash, a twinkle), are shown at the next
// display frame, as on the desktop, or a short hold would never be seen.
constexpr double ANIMATION_INTERVAL = 1.0 / 20.0;
// Such a change may show this much later than that when the program wakes
// then anyway (the sky steps every 0.02 s), rather than wake the page by a
// timer of its own.
constexpr double ANIMATION_LATENESS = 0.025;
constexpr double ANSWER_WINDOW = 0.1;

// 0xAARRGGBB as the bytes R, G, B, A of a canvas's image data.
std::uint32_t CanvasPixel(std::uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// Whether `text` (UTF-8) is one character: the browser names other keys
// ("Shift", "Dead", "F1") with several.
bool OneCharacter(std::string_view text) {
  int starts = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++starts;
  }
  return starts == 1;
}

}  // namespace

// The host whose picture the page's display frames show.
static WebHost::Impl* activeHost = nullptr;

struct WebHost::Impl {
  Pc* pc = nullptr;
  std::unique_ptr<ScreenTracker> screen;  // while a Pc is attached
  bool open = false;
  bool interrupted = false;            // the run ends at its next step or wait
  std::vector<std::uint32_t> scratch;  // a changed rectangle as canvas pixels
  long inputEvents = 0;
  double lastInput = -NEVER;
  // The program is in a pause: what it drew is meant to be seen now.
  bool holding = false;
  double lastPresent = -NEVER;
  std::uint32_t shownBorder = 0;

  std::unique_ptr<ToneSynth> synth;
  int synthRate = 0;
  std::vector<float> samples;  // the tones queued since the last wait
  bool audioRunning = false;
  double queueEnd = 0;

  ~Impl() {
    if (activeHost == this) activeHost = nullptr;
  }

  static double Now() { return emscripten_get_now() / 1000.0; }

  // --- the picture -------------------------------------------------------------

  bool Dirty(double now) const { return screen && screen->FrameChanged(now); }

  // When something changes by itself (a blink phase, the end of the sound).
  double NextChange(double now) const {
    double next = screen ? screen->NextBlink(now) : NEVER;
    if (audioRunning) next = std::min(next, queueEnd + AUDIO_STOP_AFTER_SECONDS);
    return next;
  }

  // When a present may next happen.
  double PresentAllowed(double now) const {
    const bool prompt = holding || now - lastInput < ANSWER_WINDOW;
    return prompt ? lastPresent : lastPresent + ANIMATION_INTERVAL;
  }

  // Asks the page for a display frame once the picture may change again;
  // the frame presents without waking the program. When the program is back
  // in a wait soon after that anyway (it wakes at `wake`, or it is leaving
  // this wait when `wake` is `now`), that wait asks, which spares a timer.
  void RequestPresentIfDirty(double now, double wake) {
    if (!Dirty(now)) return;
    const double allowed = PresentAllowed(now);
    if (now < allowed && wake <= allowed + ANIMATION_LATENESS) return;
    ballista_request_present(std::max(0.0, allowed - now));
  }

  // A display frame the page asked for has begun.
  void PresentFrame() {
    const double now = Now();
    if (!Dirty(now)) return;
    if (now >= PresentAllowed(now)) {
      Present(now);
    } else {
      RequestPresentIfDirty(now, NEVER);
    }
  }

  void Present(double now) {
    const ScreenRegion changed = screen->ShowFrame(now);
    const Frame& frame = screen->Current();
    for (const ScreenRect& rect : changed) Put(frame, rect);
    if (frame.border != shownBorder) {
      ballista_set_border(frame.border & 0xFFFFFFu);
      shownBorder = frame.border;
    }
    lastPresent = now;
  }

  // One rectangle of the frame onto the page's canvas.
  void Put(const Frame& frame, const ScreenRect& rect) {
    scratch.resize(static_cast<std::size_t>(rect.Width()) * rect.Height());
    std::uint32_t* out = scratch.data();
    for (int y = rect.top; y < rect.bottom; ++y) {
      const std::uint32_t* in = &frame.pixels[static_cast<std::size_t>(y) * frame.width];
      for (int x = rect.left; x < rect.right; ++x) *out++ = CanvasPixel(in[x]);
    }
    ballista_put(scratch.data(), frame.width, frame.height, rect.left, rect.top, rect.Width(),
                 rect.Height());
  }

  void ShowPointer() {
    if (!screen || !screen->PointerChanged()) return;
    const PointerView pointer = screen->ShowPointer();
    ballista_set_pointer(pointer.visible, pointer.x, pointer.y);
  }

  // --- input ---------------------------------------------------------------------

  // A key or a button; `answer` when the game's reply should show at once.
  void Input(bool answer = true) {
    ++inputEvents;
    if (answer) lastInput = Now();
    ballista_wake();
  }

  bool KeyDown(const EmscriptenKeyboardEvent& event) {
    const std::string_view code = event.code;
    const std::string_view key = event.key;
    const bool enter = code == "Enter" || code == "NumpadEnter";
    if ((enter && event.altKey) || code == "F11") {
      if (!event.repeat) ballista_toggle_fullscreen();
      return true;
    }
    if (code == "F5" && event.ctrlKey) {
      if (!event.repeat) ballista_save_picture();
      return true;
    }
    if (pc == nullptr) return false;
    const KeyModifiers held{event.ctrlKey != 0, event.altKey != 0, event.metaKey != 0};
    if (const auto pcKey = PcKeyOf(HostKeyOfCode(code), KeypadTyped(key))) {
      if (!GameKeyModifiers(false, held)) return false;
      pc->Receive(pcKey->kind == PcKey::Kind::EXTENDED ? HostInput::Extended(pcKey->code)
                                                       : HostInput::Character(pcKey->code));
      Input();
      return true;
    }
    if (!GameKeyModifiers(true, held) || !OneCharacter(key)) return false;
    const std::vector<std::uint8_t> codes = TextToCp437(key);
    for (const std::uint8_t c : codes) pc->Receive(HostInput::Character(c));
    if (!codes.empty()) Input();
    return true;
  }

  static int ButtonBit(unsigned short button) {
    switch (button) {
      case 0:
        return 1;
      case 1:
        return 4;
      case 2:
        return 2;
      default:
        return 0;
    }
  }

  void MovePointer(const EmscriptenMouseEvent& event) {
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size(POINTER_TARGET, &cssWidth, &cssHeight) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth <= 0 || cssHeight <= 0) {
      return;
    }
    screen->MovePointer(event.targetX / cssWidth, event.targetY / cssHeight);
  }

  bool Mouse(int type, const EmscriptenMouseEvent& event) {
    if (pc == nullptr) return false;
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
      const int bit = ButtonBit(event.button);
      if (bit != 0 && (pc->mouse.Buttons() & bit)) {
        pc->Receive(HostInput::Release(bit));
        Input();
      }
      return false;
    }
    MovePointer(event);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      const int bit = ButtonBit(event.button);
      if (bit == 0) return false;
      pc->Receive(HostInput::Press(bit));
      Input();
      return true;
    }
    Input(false);
    return false;
  }

  // --- sound ---------------------------------------------------------------------

  void Queue(const Tone& tone) {
    const int rate = ballista_audio_rate();
    if (rate == 0) return;  // no gesture yet, or the browser refused: silence
    if (!synth || synthRate != rate) {
      synth = std::make_unique<ToneSynth>(rate);
      synthRate = rate;
    }
    const double now = Now();
    queueEnd = std::max(queueEnd, now) + tone.units / (UNITS_PER_TICK * TICKS_PER_SECOND);
    synth->Queue(tone);
    if (!audioRunning) {
      ballista_audio_run(1);
      audioRunning = true;
    }
  }

  // The tones queued since the last wait go to the page's worklet in one
  // piece: the tones of one sound follow each other without a fade.
  void SendSound() {
    if (!synth) return;
    samples.clear();
    while (!synth->Idle()) {
      samples.push_back(0.0f);
      synth->Render(&samples.back(), 1);
    }
    if (!samples.empty()) {
      ballista_audio_push(samples.data(), static_cast<int>(samples.size()), synthRate);
    }
  }

  // Once everything queued has played, the page's sound is suspended.
  void StopSoundWhenDone(double now) {
    if (audioRunning && now >= queueEnd + AUDIO_STOP_AFTER_SECONDS) {
      ballista_audio_run(0);
      audioRunning = false;
    }
  }

  // --- waiting -------------------------------------------------------------------

  // Sleeps until `deadline`, or until input arrives when `untilInput`, or
  // until `ready` says so: the browser runs meanwhile, presents the picture
  // at its display frames and wakes the program on input, at the deadline
  // or when a blink or the sound's end needs it.
  void WaitUntil(double deadline, bool untilInput, const std::function<bool()>* ready = nullptr) {
    const long inputBefore = inputEvents;
    holding = !untilInput;
    SendSound();
    for (;;) {
      const double now = Now();
      ShowPointer();
      StopSoundWhenDone(now);
      const bool done = interrupted || (untilInput && inputEvents != inputBefore) ||
                        now >= deadline || (ready != nullptr && (*ready)());
      const double wake = done ? now : std::min(deadline, NextChange(now));
      RequestPresentIfDirty(now, wake);
      if (done) return;
      ballista_wait(std::max(0.0, wake - now));
    }
  }

  void ThrowIfInterrupted() const {
    if (interrupted) throw HostClosed{};
  }
};

extern "C" EMSCRIPTEN_KEEPALIVE void ballista_present() {
  if (activeHost != nullptr) activeHost->PresentFrame();
}

namespace {

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* host) {
  return static_cast<WebHost::Impl*>(host)->KeyDown(*event);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* host) {
  return static_cast<WebHost::Impl*>(host)->Mouse(type, *event);
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* host) {
  const auto& screen = static_cast<WebHost::Impl*>(host)->screen;
  if (screen) screen->ReleaseButtons();
  return false;
}

// Hands the page's key and mouse events to `impl`, or with nullptr stops
// them reaching any host, so that none arrives after the host has gone.
void Listen(WebHost::Impl* impl) {
  const bool on = impl != nullptr;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, impl, false,
                                  on ? OnKeyDown : nullptr);
  emscripten_set_mousedown_callback(POINTER_TARGET, impl, false, on ? OnMouse : nullptr);
  emscripten_set_mousemove_callback(POINTER_TARGET, impl, false, on ? OnMouse : nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, impl, false,
                                  on ? OnMouse : nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, impl, false, on ? OnBlur : nullptr);
}

}  // namespace

WebHost::WebHost() : impl_(std::make_unique<Impl>()) {}

WebHost::~WebHost() {
  if (impl_->open) Listen(nullptr);
}

void WebHost::Open() {
  std::vector<std::uint32_t> arrow;
  for (const char* row : ARROW) {
    for (int x = 0; x < ARROW_WIDTH; ++x) {
      const char c = row[x];
      arrow.push_back(c == 'X'   ? CanvasPixel(0xFF000000u)
                      : c == '.' ? CanvasPixel(0xFFFFFFFFu)
                                 : 0u);
    }
  }
  ballista_page_open(arrow.data(), ARROW_WIDTH, static_cast<int>(ARROW.size()));
  Listen(impl_.get());
  impl_->open = true;
}

void WebHost::ReportError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  errorMessage_ = message;
}

void WebHost::Close() {
  // The page's own keys (the end panel's button) work again from here on.
  if (impl_->open) Listen(nullptr);
  impl_->open = false;
  impl_->pc = nullptr;
  impl_->screen.reset();
  if (activeHost == impl_.get()) activeHost = nullptr;
  if (impl_->audioRunning) ballista_audio_run(0);
  impl_->audioRunning = false;
  ballista_ended(errorMessage_.c_str());
}

void WebHost::Interrupt() {
  impl_->interrupted = true;
  ballista_wake();
}

bool WebHost::TakeInterrupt() {
  const bool interrupted = impl_->interrupted;
  impl_->interrupted = false;
  return interrupted;
}

void WebHost::Detach() {
  impl_->pc = nullptr;
  impl_->screen.reset();
  if (activeHost == impl_.get()) activeHost = nullptr;
}

void WebHost::Attach(Pc& pc) {
  impl_->pc = &pc;
  impl_->screen = std::make_unique<ScreenTracker>(pc);
  activeHost = impl_.get();
  pc.mouse.SetInstalled(true);
}

double WebHost::Now() {
  return Impl::Now();
}

std::tm WebHost::LocalTime() {
  return LocalTimeNow();
}

double WebHost::SecondsSinceMidnight() {
  return SecondsSinceLocalMidnight();
}

// Events arrive by themselves while the program waits; busy loops have
// nothing to pump, and pictures go out at the next wait. Only the page's
// wish to show a replay instead ends the run here.
void WebHost::Poll() {
  impl_->ThrowIfInterrupted();
}

void WebHost::Idle(double maxSeconds) {
  impl_->ThrowIfInterrupted();
  impl_->WaitUntil(impl_->Now() + std::max(0.0, maxSeconds), true);
  impl_->ThrowIfInterrupted();
}

void WebHost::SleepUntil(double when) {
  impl_->ThrowIfInterrupted();
  impl_->WaitUntil(when, false);
  impl_->ThrowIfInterrupted();
}

void WebHost::WaitFor(double seconds, const std::function<bool()>& ready) {
  impl_->ThrowIfInterrupted();
  impl_->WaitUntil(impl_->Now() + std::max(0.0, seconds), false, &ready);
  impl_->ThrowIfInterrupted();
}

void WebHost::QueueTone(const Tone& tone) {
  impl_->Queue(tone);
}
