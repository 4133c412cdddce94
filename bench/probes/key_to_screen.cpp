// Key-to-screen latency as the X server sees it: presses a key through the
// XTest extension and watches a rectangle of the screen until its pixels
// change, COUNT times, alternating two keys whose effects undo each other.
// Prints every latency in milliseconds, then the median, 90th and 99th
// percentiles and the maximum.
//
//   key_to_screen X Y WIDTH HEIGHT KEY_A KEY_B COUNT
//
// X, Y, WIDTH, HEIGHT: the rectangle on the root window; keys are X keysym
// names ("Down", "Right"). The time runs from the moment the fake key event
// is sent to the first look at the screen that shows the change, so it
// includes the server's delivery of the key and of the drawing.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// The XTest client library is there wherever xdotool is; its headers need not be.
using FakeKeyEvent = int (*)(Display*, unsigned int, Bool, unsigned long);

constexpr double GIVE_UP_SECONDS = 1.0;
constexpr int LOOK_INTERVAL_MICROSECONDS = 200;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Area {
  int x, y, width, height;
};

std::vector<char> Grab(Display* display, const Area& area) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                            static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<char> pixels(image->data,
                           image->data + static_cast<std::size_t>(image->bytes_per_line) *
                                             static_cast<std::size_t>(image->height));
  XDestroyImage(image);
  return pixels;
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const std::size_t rank = static_cast<std::size_t>(std::ceil(share * values.size()));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: key_to_screen X Y WIDTH HEIGHT KEY_A KEY_B COUNT\n");
    return 2;
  }
  const Area area{std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
  const int count = std::atoi(argv[7]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "key_to_screen: cannot open the display\n");
    return 1;
  }
  void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
  const auto fakeKey =
      xtest ? reinterpret_cast<FakeKeyEvent>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
  if (fakeKey == nullptr) {
    std::fprintf(stderr, "key_to_screen: no XTest library (libXtst.so.6)\n");
    return 1;
  }
  const unsigned keys[2] = {XKeysymToKeycode(display, XStringToKeysym(argv[5])),
                            XKeysymToKeycode(display, XStringToKeysym(argv[6]))};
  if (keys[0] == 0 || keys[1] == 0) {
    std::fprintf(stderr, "key_to_screen: unknown key name\n");
    return 2;
  }

  // Keys at random moments, so that they fall anywhere in the program's cycle.
  std::mt19937 random(20240601);
  std::uniform_real_distribution<double> pause(0.05, 0.12);
  std::vector<double> latencies;
  int missed = 0;
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_for(std::chrono::duration<double>(pause(random)));
    const std::vector<char> before = Grab(display, area);
    if (before.empty()) {
      std::fprintf(stderr, "key_to_screen: cannot read the screen there\n");
      return 1;
    }
    const unsigned key = keys[i % 2];
    const double pressed = Now();
    fakeKey(display, key, True, CurrentTime);
    XFlush(display);
    double shown = 0;
    while (Now() - pressed < GIVE_UP_SECONDS) {
      if (Grab(display, area) != before) {
        shown = Now();
        break;
      }
      // A short breath between looks leaves the processor to the program.
      std::this_thread::sleep_for(std::chrono::microseconds(LOOK_INTERVAL_MICROSECONDS));
    }
    fakeKey(display, key, False, CurrentTime);
    XFlush(display);
    if (shown == 0) {
      ++missed;
      continue;
    }
    latencies.push_back((shown - pressed) * 1000);
    std::printf("%.2f\n", latencies.back());
  }
  XCloseDisplay(display);
  if (latencies.empty()) {
    std::fprintf(stderr, "key_to_screen: no key changed the screen\n");
    return 1;
  }
  std::printf("keys %zu, missed %d: median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              latencies.size(), missed, Percentile(latencies, 0.5), Percentile(latencies, 0.9),
              Percentile(latencies, 0.99), Percentile(latencies, 1.0));
  return missed == 0 ? 0 : 1;
}
