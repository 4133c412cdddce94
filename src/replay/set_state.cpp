/*
 * Turns the game state a set starts from into bytes and back, and hashes the state a set has
 * reached. One visitor function lists the kept fields; EncodeSetState runs it with a Writer and
 * DecodeSetState with a Reader, so both sides follow the same order. Nothing in the bytes names a
 * field: position alone tells what a value is. Decoding ends with a check of the values the game
 * depends on. StateHash stands apart from that list and picks its own fields.
 */
#include "replay/set_state.h"

#include <cstring>
#include <limits>

#include "core/game.h"
#include "replay/bytes.h"

namespace {

// The limit for every text while it is read; CheckSetState then holds the settings' texts, the
// selected names and the skills' names to the tighter MAX_FIELD.
constexpr std::size_t MAX_TEXT = 4096;
// The widest field a setting's or a player's text is shown in.
constexpr std::size_t MAX_FIELD = 24;

// Every kept field, in one order for writing and reading.
template <class Visitor, class State>
void VisitSetState(Visitor& v, State& s) {
  // The order here is the format: moving, adding or dropping a field changes the meaning of every
  // byte after it, so replays already saved would no longer decode rightly. State is const when
  // writing and not when reading, which lets one list serve both.
  v(s.settingTexts);
  v(s.videoMode), v(s.soundOn), v(s.windFactor), v(s.gameSpeed), v(s.flightPath), v(s.opponent);
  for (int level = 1; level <= 3; ++level) v(s.skillTable[level]);
  v(s.skillLevel), v(s.skillValue);
  v(s.keyCode), v(s.keyText), v(s.clickButtons), v(s.clickRow), v(s.clickColumn);
  v(s.mouseButtons), v(s.mouseRow), v(s.mouseColumn), v(s.mousePresent), v(s.mouseDetected);
  v(s.skyAnimation);
  v(s.cellHeight), v(s.moonPhaseStep), v(s.groundColours);
  v(s.peakX), v(s.gunX), v(s.gunY), v(s.moonX), v(s.moonPhase), v(s.windSpeed);
  v(s.setNumber), v(s.roundNumber), v(s.currentSide), v(s.roundsWon), v(s.setKills);
  v(s.roundKills), v(s.angle), v(s.speed), v(s.menLeft), v(s.roundOver), v(s.roundWinner);
  v(s.redrawRequested), v(s.quitRequested), v(s.editingAngle), v(s.angleColour), v(s.speedColour);
  v(s.computerMiss), v(s.computerMinAngle), v(s.lastImpactX);
  v(s.playerCount), v(s.playerFileName), v(s.selectedNames), v(s.editText), v(s.editExitKey);
  v(s.setRating), v(s.historiesUpdated);
}

// Appends each visited field to `out`. The overload is picked by the field's type, so a field
// whose type changes is also written differently.
struct Writer {
  ByteWriter out;
  void operator()(int value) { out.SignedVarint(value); }
  void operator()(long value) { out.SignedVarint(value); }
  // The bits are copied, not converted, so that the float read back is exactly the one written; a
  // decimal form could round it.
  void operator()(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.Fixed(bits, 4);
  }
  void operator()(const std::string& text) { out.Text(text); }
  template <class T, int N>
  void operator()(const OneBased<T, N>& array) {
    // Elements go through the overloads again, so arrays of texts or of arrays work too. No length
    // is written: N comes from the type on both sides.
    for (int i = 1; i <= N; ++i) (*this)(array[i]);
  }
};

// The counterpart of Writer: each overload must take exactly the bytes that Writer's overload for
// the same type put out, or all later fields shift.
struct Reader {
  ByteReader in;
  void operator()(int& value) {
    value = static_cast<int>(in.SignedVarint("a value of the game state",
                                             std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max()));
  }
  void operator()(long& value) {
    // The bounds are those of this build's long, which is 32 bits wide on some platforms and 64 on
    // others.
    value = static_cast<long>(in.SignedVarint("a value of the game state",
                                              std::numeric_limits<long>::min(),
                                              std::numeric_limits<long>::max()));
  }
  void operator()(float& value) {
    const auto bits = static_cast<std::uint32_t>(in.Fixed(4, "the game state"));
    std::memcpy(&value, &bits, sizeof value);
  }
  void operator()(std::string& text) { text = in.Text("a text of the game state", MAX_TEXT); }
  template <class T, int N>
  void operator()(OneBased<T, N>& array) {
    for (int i = 1; i <= N; ++i) (*this)(array[i]);
  }
};

void Require(bool holds, const char* what) {
  if (!holds) throw ReplayError(std::string("holds a game state with ") + what);
}

// True for one or two plain digits whose value lies in lo to hi. "07" counts as 7; "", "-5" and
// "100" are refused before any range is looked at, and two digits cannot overflow the int.
bool IsNumber(const std::string& text, int lo, int hi) {
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= lo && value <= hi;
}

// A crafted state must not lead the game where the settings file and the
// scoresheet never could: settings within their choices, texts within their
// fields, a skill table of numbers.
void CheckSetState(const GameState& s) {
  Require(s.videoMode == VIDEO_EGA || s.videoMode == VIDEO_VGA, "no video mode");
  Require(s.windFactor >= WIND_STEADY && s.windFactor <= WIND_NONE, "no wind setting");
  Require(s.flightPath == PATH_SHOW || s.flightPath == PATH_NO_SHOW, "no flight path setting");
  Require(s.opponent == OPPONENT_COMPUTER || s.opponent == OPPONENT_HUMAN, "no opponent");
  Require(s.gameSpeed >= 0 && s.gameSpeed <= 99, "a game speed out of range");
  // Two people may play before the computer's skill was ever chosen in the
  // run: no level, no value and no table yet. Against the computer a skill
  // is always chosen first.
  const bool noSkillYet = s.opponent == OPPONENT_HUMAN && s.skillLevel == 0 && s.skillValue == 0;
  Require(noSkillYet || (s.skillLevel >= 1 && s.skillLevel <= 3), "no skill level");
  for (int level = 1; level <= 3; ++level) {
    // Only a wholly empty row passes as not yet read. A row with a name but no number goes on to
    // the checks below and is refused there, even when two people play.
    const bool unread = noSkillYet && s.skillTable[level][1].empty() &&
                        s.skillTable[level][2].empty() && s.skillTable[level][3].empty();
    if (unread) continue;
    Require(s.skillTable[level][1].size() <= MAX_FIELD, "a skill's name too long");
    Require(IsNumber(s.skillTable[level][2], 1, 99), "a skill that is not a number");
    // The column alone may be empty in a row that is otherwise filled; the number before it may
    // not.
    Require(IsNumber(s.skillTable[level][3], 1, 80) || s.skillTable[level][3].empty(),
            "a skill's column that is not a column");
  }
  Require(noSkillYet || (s.skillValue >= 1 && s.skillValue <= 99), "a skill value out of range");
  for (const std::string& text : s.settingTexts) {
    Require(text.size() <= MAX_FIELD, "a setting's text too long");
  }
  for (const std::string& name : s.selectedNames) {
    Require(name.size() <= MAX_FIELD, "a player's name too long");
  }
  // 0 is let through besides the two sides 1 and 2.
  Require(s.currentSide >= 0 && s.currentSide <= 2, "no side");
  Require(s.playerCount >= 0, "a negative number of players");
}

}  // namespace

std::string EncodeSetState(const GameState& state) {
  Writer writer;
  VisitSetState(writer, state);
  return std::move(writer.out.Bytes());
}

// The fields are written straight into `state` and checked only afterwards, so after a ReplayError
// `state` may be partly or wholly overwritten and should not be played on.
void DecodeSetState(std::string_view bytes, GameState& state) {
  Reader reader{ByteReader(bytes)};
  VisitSetState(reader, state);
  // Bytes left over mean a field list longer than this one, even if every field so far read well.
  if (!reader.in.AtEnd()) throw ReplayError("holds more game state than this program keeps");
  CheckSetState(state);
}

// The order of the Add calls is part of the result: recorder and replay agree only if both hash
// the same fields in the same order.
std::uint64_t StateHash(const Game& game) {
  const GameState& s = game.state;
  Fnv1a hash;
  hash.Add(game.random.Drawn());
  for (int side = 1; side <= 2; ++side) {
    for (const int value : {s.menLeft[side], s.roundsWon[side], s.setKills[side],
                            s.roundKills[side], s.angle[side], s.speed[side]}) {
      // A negative value wraps round in the cast, -1 becoming the largest 64-bit number, the same
      // on every platform.
      hash.Add(static_cast<std::uint64_t>(value));
    }
  }
  // The heights are missing from the encoded state, as each round draws them, but they are
  // compared here, so a landscape drawn or damaged differently shows up.
  for (int x = 1; x <= GROUND_COLUMNS; ++x) hash.Add(static_cast<std::uint64_t>(s.groundHeight[x]));
  hash.Add(static_cast<std::uint64_t>(s.windSpeed));
  hash.Add(static_cast<std::uint64_t>(s.roundNumber));
  hash.Add(static_cast<std::uint64_t>(s.currentSide));
  return hash.Value();
}
