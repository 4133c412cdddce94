// A small program on the desktop host for the real-window test: it shows known
// text in known colours with a red border, then writes every key it reads into
// row 12, one cell after the other, until Esc.
#include <exception>
#include <string>

#include "hosts/sdl/sdl_host.h"
#include "pc/pc.h"

namespace {

constexpr int BLUE = 1;
constexpr int RED = 4;
constexpr int LIGHT_GREEN = 10;
constexpr int YELLOW = 14;
constexpr int WHITE = 15;

void DrawKnownText(Pc& pc) {
  TextScreen& text = pc.text;
  text.SetBorder(RED);
  text.SetColour(7, BLUE);
  text.Clear();
  text.Locate(2, 3);
  text.SetColour(YELLOW, BLUE);
  text.Print("Ballista");
  text.Locate(3, 3);
  text.SetColour(WHITE, RED);
  text.Print("\xDB\xB0 Az\x82");
}

void Echo(Pc& pc, const std::string& key, int column) {
  TextScreen& text = pc.text;
  text.Locate(12, column);
  if (key.size() == 2) {
    // An extended key shows as the character of its scan code, in green.
    text.SetColour(LIGHT_GREEN, BLUE);
    text.Print(key.substr(1));
  } else {
    text.SetColour(WHITE, BLUE);
    text.Print(key);
  }
}

}  // namespace

int main() {
  SdlHost host;
  try {
    host.Open();
    Pc pc(host);
    pc.SetTextMode();
    DrawKnownText(pc);
    for (int column = 1;; column = column % 80 + 1) {
      while (!pc.KeyWaiting()) pc.Idle(1.0);
      const std::string key = pc.ReadKey();
      if (key == "\x1b") return 0;
      Echo(pc, key, column);
    }
  } catch (const HostClosed&) {
    return 0;
  } catch (const std::exception& error) {
    host.ReportError(std::string("window_echo: ") + error.what());
    return 1;
  }
}
