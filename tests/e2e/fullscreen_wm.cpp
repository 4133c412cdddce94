// The smallest window manager a fullscreen test needs: it maps windows,
// grants their configure requests, and honours the desktop convention for
// fullscreen requests (_NET_WM_STATE_FULLSCREEN): add stretches the window
// over the whole screen, remove gives it its old place back. It runs until
// it is killed.
//
//   fullscreen_wm   (on $DISPLAY; prints "ready" once it manages the screen)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <map>

namespace {

// Global because an Xlib error handler gets no pointer of the caller's; Start() reads it.
bool anotherManager = false;

// The server answers BadAccess when another client already redirects the root's children. Other
// errors are dropped, since Xlib's default handler would end the process, for example when a
// window vanishes before its request is served.
int NoteOtherManager(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) anotherManager = true;
  return 0;
}

struct Place {
  int x, y;
  unsigned width, height;
};

class FullscreenManager {
 public:
  explicit FullscreenManager(Display* display)
      : display_(display),
        root_(DefaultRootWindow(display)),
        state_(XInternAtom(display, "_NET_WM_STATE", False)),
        fullscreen_(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)) {}

  bool Start() {
    XSetErrorHandler(NoteOtherManager);
    // Redirection turns other clients' map and configure requests into events for this one. The
    // server grants it to one client at a time, which is how a second manager shows up.
    XSelectInput(display_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
    // XSelectInput only queues its request. The round trip makes a refusal reach the handler
    // before the flag is read.
    XSync(display_, False);
    if (anotherManager) return false;
    Announce();
    return true;
  }

  void Run() {
    for (;;) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapRequest) {
        // A redirected window stays unmapped until the manager maps it itself.
        XMapWindow(display_, event.xmaprequest.window);
      } else if (event.type == ConfigureRequest) {
        Configure(event.xconfigurerequest);
      } else if (event.type == ClientMessage && event.xclient.message_type == state_) {
        ChangeState(event.xclient);
      }
    }
  }

 private:
  // Clients look for these before they ask for fullscreen.
  void Announce() {
    const Window check = XCreateSimpleWindow(display_, root_, -1, -1, 1, 1, 0, 0, 0);
    const Atom supportingCheck = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    // The root and the check window both name the check window, so that a client can tell a live
    // manager from a property left behind on the root. The window is never mapped.
    for (const Window window : {root_, check}) {
      // Format 32 makes Xlib read an array of longs, which is what Window and Atom are, even where
      // a long has 64 bits.
      XChangeProperty(display_, window, supportingCheck, XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&check), 1);
    }
    const char name[] = "fullscreen_wm";
    XChangeProperty(display_, check, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name), sizeof name - 1);
    const Atom supported[] = {state_, fullscreen_};
    XChangeProperty(display_, root_, XInternAtom(display_, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
    // The properties are on the server before Start() returns, and so before main prints "ready".
    XSync(display_, False);
  }

  void Configure(const XConfigureRequestEvent& request) {
    XWindowChanges changes{};
    changes.x = request.x;
    changes.y = request.y;
    changes.width = request.width;
    changes.height = request.height;
    changes.border_width = request.border_width;
    changes.sibling = request.above;
    changes.stack_mode = request.detail;
    // value_mask names the fields the client asked for; the server ignores the others, so copying
    // them all is harmless.
    XConfigureWindow(display_, request.window, static_cast<unsigned>(request.value_mask), &changes);
  }

  // data.l[0]: 0 remove, 1 add, 2 toggle; data.l[1] and [2]: the states.
  void ChangeState(const XClientMessageEvent& message) {
    // One message may change two states, so fullscreen can stand in either slot.
    if (static_cast<Atom>(message.data.l[1]) != fullscreen_ &&
        static_cast<Atom>(message.data.l[2]) != fullscreen_) {
      return;
    }
    const Window window = message.window;
    const bool isFullscreen = saved_.count(window) > 0;
    const long action = message.data.l[0];
    const bool want = action == 1 || (action == 2 && !isFullscreen);
    // Adding twice does nothing the second time; otherwise the screen-sized place would overwrite
    // the saved one.
    if (want && !isFullscreen) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, window, &attributes)) return;
      saved_[window] = {attributes.x, attributes.y, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height)};
      XMoveResizeWindow(display_, window, 0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                        DisplayHeight(display_, DefaultScreen(display_)));
      // The property tells the client that its request was granted.
      XChangeProperty(display_, window, state_, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&fullscreen_), 1);
    } else if (!want && isFullscreen) {
      const Place place = saved_[window];
      saved_.erase(window);
      XMoveResizeWindow(display_, window, place.x, place.y, place.width, place.height);
      // Zero elements leave the state list empty.
      XChangeProperty(display_, window, state_, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    }
    XFlush(display_);
  }

  Display* display_;
  Window root_;
  Atom state_;
  Atom fullscreen_;
  // Places to return to; a window has an entry exactly while ChangeState counts it as fullscreen.
  std::map<Window, Place> saved_;
};

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "fullscreen_wm: cannot open the display\n");
    return 1;
  }
  FullscreenManager manager(display);
  if (!manager.Start()) {
    std::fprintf(stderr, "fullscreen_wm: another window manager runs\n");
    return 1;
  }
  std::printf("ready\n");
  // Output to a pipe is buffered, and Run() never returns, so without the flush a waiting reader
  // would not see the line.
  std::fflush(stdout);
  manager.Run();
}
