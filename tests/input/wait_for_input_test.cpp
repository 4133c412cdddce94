/*
 * Each test prepares keys, clicks or a held button, runs WaitForInput and checks what it leaves in
 * the game's state: a key code with its text, or a click with its cell. Input given straight to
 * the machine is there before the wait starts, while input scripted on the host arrives as the
 * wait idles, and several tests rest on that difference. The tests also cover the click sound, the
 * pause after a click and how rarely the host is polled.
 */
#include "input/wait_for_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "input/mouse_services.h"
#include "pc/clock.h"
#include "support/menu_test_game.h"

namespace {

// One key and the code it must be folded to. An extended key and a typed character can end in the
// same keyCode: scan code 59 and ';' both give 59.
struct FoldCase {
  bool extended;
  int code;     // typed character or scan code
  int keyCode;  // expected
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const FoldCase& c, std::ostream* out) {
  // Only plain letters are printed as characters; control codes and codes from 128 up would put
  // unreadable bytes into the test names.
  const bool letter = (c.code >= 'A' && c.code <= 'Z') || (c.code >= 'a' && c.code <= 'z');
  if (c.extended) {
    *out << "scan code " << c.code;
  } else if (letter) {
    *out << "character '" << static_cast<char>(c.code) << "'";
  } else {
    *out << "character " << c.code;
  }
}

class KeyFoldingTest : public testing::TestWithParam<FoldCase> {};

TEST_P(KeyFoldingTest, GivesTheKeyCodeAndText) {
  const FoldCase& c = GetParam();
  MenuTestGame t;
  if (c.extended) {
    t.host.ExtendedKey(c.code);
  } else {
    t.host.Key(c.code);
  }
  WaitForInput(t.game);
  EXPECT_EQ(t.game.state.keyCode, c.keyCode);
  // The text is the folded code as a single character, for extended keys as well.
  EXPECT_EQ(t.game.state.keyText, std::string(1, static_cast<char>(c.keyCode)));
  EXPECT_EQ(t.game.state.clickButtons, 0);
}

// Plain letters move up by 32, as 'A' 65 becomes 97. Codes from 128 up follow no fixed distance
// (128 becomes 135, but 142 becomes 132), and those already folded, like 135, stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFoldingTest,
    testing::Values(FoldCase{false, 'A', 97}, FoldCase{false, 'a', 97}, FoldCase{false, 'Z', 122},
                    FoldCase{false, 'Y', 'y'}, FoldCase{false, 13, 13}, FoldCase{false, 27, 27},
                    FoldCase{false, ';', 59}, FoldCase{false, '@', 64}, FoldCase{false, '[', '['},
                    FoldCase{false, 128, 135}, FoldCase{false, 142, 132}, FoldCase{false, 143, 134},
                    FoldCase{false, 144, 130}, FoldCase{false, 153, 148}, FoldCase{false, 154, 129},
                    FoldCase{false, 165, 164}, FoldCase{false, 135, 135}, FoldCase{false, 146, 146},
                    FoldCase{true, 59, 59}, FoldCase{true, 72, 72}, FoldCase{true, 83, 83}));

TEST(WaitForInput, IgnoresKeysPressedBeforeTheWait) {
  MenuTestGame t;
  // This key is waiting before the wait begins and must be flushed; the scripted 'q' arrives
  // during it.
  t.pc.Receive(HostInput::Character('x'));
  t.host.Key('q');
  WaitForInput(t.game);
  EXPECT_EQ(t.game.state.keyCode, 'q');
}

TEST(WaitForInput, SleepsInTheHostWhileNothingHappens) {
  MenuTestGame t;
  t.host.Key('k', 30.0);
  WaitForInput(t.game);
  EXPECT_EQ(t.game.state.keyCode, 'k');
  // A hundred idles over 30 seconds means sleeping at least 0.3 seconds at a time on average.
  EXPECT_LE(t.host.IdleCount(), 100) << "the wait polls too often";
}

TEST(WaitForInput, ClicksOnlyWithSoundOn) {
  MenuTestGame t;
  t.game.state.soundOn = 0;
  t.host.Key('a');
  WaitForInput(t.game);
  EXPECT_TRUE(t.host.Tones().empty());

  t.game.state.soundOn = -1;
  t.host.Key('b');
  WaitForInput(t.game);
  // Exactly one tone also shows that the silent first wait added none.
  ASSERT_EQ(t.host.Tones().size(), 1u);
  EXPECT_EQ(t.host.Tones()[0].frequency, 4000);
  EXPECT_EQ(t.host.Tones()[0].units, 1);
}

// A game with the mouse in use on the EGA battlefield (cells of 8 x 14 pixels).
struct MouseGame : MenuTestGame {
  // The host must have its mouse before DetectMouse asks the driver, or mousePresent stays 0 and
  // clicks are ignored.
  MouseGame() {
    pc.SetGraphicsMode(VIDEO_EGA);
    host.SetMouseInstalled(true);
    game.state.cellHeight = 14;
    DetectMouse(game);
  }
};

// The pause is chosen by the whole button mask, not by single bits: left alone (1) pauses, but
// left with right (3) does not.
struct ClickCase {
  int buttons;
  long pauseTicks;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
  const char* names[] = {"left", "right", "middle"};
  const char* separator = "";
  // Bits 0 to 2 are left, right and middle, so mask 5 prints "left and middle".
  for (int bit = 0; bit < 3; ++bit) {
    if ((c.buttons & (1 << bit)) == 0) continue;
    *out << separator << names[bit];
    separator = " and ";
  }
}

class ClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, GivesTheCellAndPausesByButton) {
  MouseGame t;
  ASSERT_NE(t.game.state.mousePresent, 0);
  t.game.state.soundOn = -1;
  // x = 75 gives column 75 / 8 + 1 = 10, and y = 61 gives row 61 / 14 + 1 = 5.
  t.host.Click(8 * 9 + 3, 14 * 4 + 5, GetParam().buttons);  // cell (5, 10)
  WaitForInput(t.game);
  const GameState& s = t.game.state;
  EXPECT_EQ(s.clickButtons, GetParam().buttons);
  EXPECT_EQ(s.clickRow, 5);
  EXPECT_EQ(s.clickColumn, 10);
  // The clock's total is the pause alone, so waiting for the click must add no ticks of its own.
  EXPECT_EQ(t.pc.clock.Ticks(), GetParam().pauseTicks);
  EXPECT_FALSE(t.pc.mouse.PointerVisible()) << "the pointer shows only during a wait";
  ASSERT_FALSE(t.host.Tones().empty());
  EXPECT_EQ(t.host.Tones().back().frequency, 4000);
}

// Left alone 0.2 s, middle alone 0.1 s, anything else no pause.
INSTANTIATE_TEST_SUITE_P(Buttons, ClickTest,
                         testing::Values(ClickCase{1, WaitTicks(0.2)}, ClickCase{4, WaitTicks(0.1)},
                                         ClickCase{2, 0}, ClickCase{3, 0}, ClickCase{5, 0}));

// A click leaves the text of the last key in place, so code that reads keyText has to look at
// clickButtons first.
TEST(WaitForInput, KeepsKeyTextOnAClick) {
  MouseGame t;
  t.host.Key('w');
  WaitForInput(t.game);
  t.host.Click(0, 0, 2);
  WaitForInput(t.game);
  EXPECT_EQ(t.game.state.clickButtons, 2);
  EXPECT_EQ(t.game.state.keyText, "w");
}

// Delivers a key and a button press together, as when both arrive between two polls.
class KeyAndClickHost : public HeadlessHost {
 public:
  void Attach(Pc& pc) override {
    pc_ = &pc;
    HeadlessHost::Attach(pc);
  }
  // Ignores the time asked for and delivers both inputs at once, so the wait finds a key and a
  // button at its next look.
  void Idle(double) override {
    pc_->Receive(HostInput::Character('k'));
    pc_->Receive(HostInput::Press(2));
  }

 private:
  Pc* pc_ = nullptr;
};

TEST(WaitForInput, AClickWinsOverAKeyWaitingAtTheSameTime) {
  KeyAndClickHost host;
  Pc pc(host);
  Game game(pc);
  pc.SetGraphicsMode(VIDEO_EGA);
  pc.mouse.SetInstalled(true);
  game.state.cellHeight = 14;
  DetectMouse(game);
  WaitForInput(game);
  EXPECT_EQ(game.state.clickButtons, 2);
  EXPECT_TRUE(pc.keyboard.KeyWaiting()) << "the key is left for the next wait's flush";
}

TEST(WaitForInput, IgnoresTheMouseWhileItIsNotInUse) {
  MouseGame t;
  // The driver still has its mouse and a button is held; without this flag the held button would
  // end the wait as a click.
  t.game.state.mousePresent = 0;
  t.pc.Receive(HostInput::Press(1));
  t.host.Key('z');
  WaitForInput(t.game);
  EXPECT_EQ(t.game.state.clickButtons, 0);
  EXPECT_EQ(t.game.state.keyCode, 'z');
}

// A click made while nothing read the mouse is dropped like a key typed
// meanwhile; a button still held down when the wait begins is a click at once
// (holding it repeats), and a quick click during the wait is still seen.
TEST(WaitForInput, DropsClicksMadeBeforeTheWaitButNotAButtonStillHeld) {
  MouseGame t;
  t.pc.Receive(HostInput::Move(8 * 9 + 3, 14 * 4 + 5));
  t.pc.Receive(HostInput::Press(1));
  t.pc.Receive(HostInput::Release(1));
  t.host.Key('q');
  WaitForInput(t.game);
  EXPECT_EQ(t.game.state.clickButtons, 0) << "the earlier click acted in this wait";
  EXPECT_EQ(t.game.state.keyCode, 'q');

  // Nothing is scripted for this wait, so the held button alone has to end it.
  t.pc.Receive(HostInput::Press(4));
  WaitForInput(t.game);
  EXPECT_EQ(t.game.state.clickButtons, 4);
  EXPECT_TRUE(t.host.ScriptEmpty());

  // Without the release, button 4 would end the next wait at once, before the scripted click.
  t.pc.Receive(HostInput::Release(4));
  t.host.Click(0, 0, 2, 1.0);
  WaitForInput(t.game);
  EXPECT_EQ(t.game.state.clickButtons, 2);
}

TEST(FlushKeyboard, DropsEveryWaitingKey) {
  MenuTestGame t;
  t.pc.Receive(HostInput::Character('a'));
  t.pc.Receive(HostInput::Extended(72));
  FlushKeyboard(t.game);
  EXPECT_FALSE(t.pc.keyboard.KeyWaiting());
}

}  // namespace
