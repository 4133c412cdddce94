// Reading the messages strictly: every field is checked for its type and
// range here; whether a message is allowed now is the room's business.

#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "net/message_format.h"
#include "net/message_words.h"
#include "net/room_code.h"

namespace net {

namespace {

// The longest message is a mouse input: its type, step, kind, x, y and buttons make six words. A
// longer message needs this raised, or SplitWords refuses it.
constexpr std::size_t MAX_WORDS = 6;

// A decimal number within [low, high], the whole of `text`.
std::optional<std::uint32_t> Decimal(std::string_view text, std::uint32_t low, std::uint32_t high) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For an unsigned value from_chars takes no sign or space and reports overflow as an error; the
  // end check refuses leftovers, as in "12a". "007" passes here as 7 and is caught only when Parse
  // compares the spelling.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The settings word's fields in order, each with its range.
struct SettingRange {
  // A pointer to member lets Settings fill the fields in one loop over the table.
  int SetSettings::*field;
  std::uint32_t low;
  std::uint32_t high;
};
// The order of the rows is the order on the wire. The video range also lets 10 and 11 through;
// Settings refuses those after the loop.
constexpr std::array<SettingRange, 5> SETTING_RANGES = {{
    {&SetSettings::video, 9, 12},
    {&SetSettings::wind, 1, 3},
    {&SetSettings::path, 1, 2},
    {&SetSettings::speed, 0, 99},
    {&SetSettings::sound, 0, 1},
}};
constexpr std::uint32_t EGA_VIDEO = 9;
constexpr std::uint32_t VGA_VIDEO = 12;

// The words of a message after its type, read left to right. Each reader
// returns nothing when the next word is missing or not what it must be.
class Reader {
 public:
  explicit Reader(std::vector<std::string_view> words) : words_(std::move(words)) {}

  bool AtEnd() const { return next_ == words_.size(); }

  std::optional<std::string_view> Word() {
    if (AtEnd()) return std::nullopt;
    // The word is used up even if the caller then finds it wrong. Only a missing word leaves the
    // position where it was.
    return words_[next_++];
  }

  std::optional<std::uint32_t> Number(std::uint32_t low, std::uint32_t high) {
    const auto word = Word();
    if (!word) return std::nullopt;
    return Decimal(*word, low, high);
  }

  // VIDEO-WIND-PATH-SPEED-SOUND: five numbers joined by '-', each in range.
  std::optional<SetSettings> Settings() {
    const auto word = Word();
    if (!word) return std::nullopt;
    SetSettings settings;
    std::string_view rest = *word;
    for (std::size_t i = 0; i < SETTING_RANGES.size(); ++i) {
      const bool last = i + 1 == SETTING_RANGES.size();
      // In "9-2-1-50-1" the first '-' is at 1, so "9" is read and two characters go, leaving
      // "2-1-50-1". The last field takes all that remains, so a sixth number leaves "1-0" or the
      // like, which Decimal refuses.
      const std::size_t end = last ? rest.size() : rest.find('-');
      if (end == std::string_view::npos) return std::nullopt;
      const SettingRange& range = SETTING_RANGES[i];
      const auto value = Decimal(rest.substr(0, end), range.low, range.high);
      if (!value) return std::nullopt;
      settings.*range.field = static_cast<int>(*value);
      rest.remove_prefix(last ? end : end + 1);
    }
    // The table can only hold a range, and just its two ends are allowed.
    if (settings.video != EGA_VIDEO && settings.video != VGA_VIDEO) return std::nullopt;
    return settings;
  }

  std::optional<int> Side() {
    const auto side = Number(LEFT_SIDE, RIGHT_SIDE);
    if (!side) return std::nullopt;
    return static_cast<int>(*side);
  }

  std::optional<StateHash> Hash() {
    const auto word = Word();
    // The length is fixed, so short hashes need their leading zeros. A "0x" prefix stops
    // from_chars at the 'x' and fails the end check below. Hex digits of either case are read; the
    // comparison in Parse settles which one is allowed.
    if (!word || word->size() != 16) return std::nullopt;
    StateHash value = 0;
    const auto [end, error] = std::from_chars(word->data(), word->data() + word->size(), value, 16);
    if (error != std::errc() || end != word->data() + word->size()) return std::nullopt;
    return value;
  }

  std::optional<RoomCode> Code() {
    const auto word = Word();
    if (!word || !IsValidRoomCode(*word)) return std::nullopt;
    return RoomCode(*word);
  }

  std::optional<Token> SecretToken() {
    const auto word = Word();
    if (!word || !IsValidToken(*word)) return std::nullopt;
    return Token(*word);
  }

  std::optional<Name> PlayerName() {
    const auto word = Word();
    if (!word) return std::nullopt;
    // An empty result covers a bad escape, an invalid name and a second spelling alike.
    return DecodeName(*word);
  }

 private:
  std::vector<std::string_view> words_;
  std::size_t next_ = 0;
};

// Each reader below reads all of its fields before checking them: a missing
// or out-of-range field makes the whole message malformed, and the words are
// then thrown away, so reading on past the bad field changes nothing.

std::optional<int> Version(Reader& in) {
  // Any version in range is read, not just the current one, so that Lobby::Handle can answer a
  // mismatch with its own error instead of a malformed message.
  const auto version = in.Number(1, 65535);
  if (!version) return std::nullopt;
  return static_cast<int>(*version);
}

// The fields that follow an input's kind; false when one is missing or out
// of range.
bool ReadInputFields(Reader& in, InputEvent& event) {
  // The value field holds a different thing for each kind: a character or key code, the mouse's x,
  // a number of steps, or the stream end's number. Only the mouse sets y and buttons.
  switch (event.kind) {
    case InputKind::Character:
    case InputKind::Extended: {
      const auto code = in.Number(1, 255);
      if (!code) return false;
      event.value = *code;
      break;
    }
    case InputKind::Mouse: {
      const auto x = in.Number(0, 639);
      const auto y = in.Number(0, 479);
      const auto buttons = in.Number(0, 7);
      if (!x || !y || !buttons) return false;
      event.value = *x;
      // The ranges above make both casts lossless: 479 fits 16 bits and 7 fits 8.
      event.y = static_cast<std::uint16_t>(*y);
      event.buttons = static_cast<std::uint8_t>(*buttons);
      break;
    }
    case InputKind::Idle: {
      const auto steps = in.Number(1, MAX_IDLE_STEPS);
      if (!steps) return false;
      event.value = *steps;
      break;
    }
    case InputKind::StreamEnd: {
      // Every 32-bit number is in range, so this fails only on a missing word, a non-number or an
      // overflow.
      const auto value = in.Number(0, UINT32_MAX);
      if (!value) return false;
      event.value = *value;
      break;
    }
  }
  return true;
}

std::optional<InputEvent> ReadInput(Reader& in) {
  const auto step = in.Number(0, UINT32_MAX);
  const auto kindWord = in.Word();
  if (!step || !kindWord) return std::nullopt;
  const auto kind = FromWord<InputKind>(KIND_WORDS, *kindWord);
  // Checked before the fields, unlike in the other readers, because the kind decides how many
  // words follow and what they mean.
  if (!kind) return std::nullopt;
  InputEvent event{.step = *step, .kind = *kind};
  if (!ReadInputFields(in, event)) return std::nullopt;
  return event;
}

// Left side first. Each count is checked alone; nothing here compares the two.
std::optional<std::array<std::uint32_t, 2>> Rounds(Reader& in) {
  const auto left = in.Number(0, MAX_ROUNDS);
  const auto right = in.Number(0, MAX_ROUNDS);
  if (!left || !right) return std::nullopt;
  return std::array<std::uint32_t, 2>{*left, *right};
}

// A message that is its type word alone.
template <class Message>
std::optional<Message> ReadBare(Reader& /*in*/) {
  // Takes no word, so "leave 1" is read as Leave and then refused by Parse for the word left over.
  return Message{};
}

// Client messages.

std::optional<Create> ReadCreate(Reader& in) {
  // The order of the reads is the wire order, here and in the readers below: swapping two of these
  // lines changes which word fills which field.
  const auto version = Version(in);
  const auto settings = in.Settings();
  const auto name = in.PlayerName();
  if (!version || !settings || !name) return std::nullopt;
  return Create{*version, *settings, *name};
}

std::optional<Join> ReadJoin(Reader& in) {
  const auto version = Version(in);
  const auto code = in.Code();
  const auto name = in.PlayerName();
  if (!version || !code || !name) return std::nullopt;
  return Join{*version, *code, *name};
}

std::optional<Watch> ReadWatch(Reader& in) {
  const auto version = Version(in);
  const auto code = in.Code();
  if (!version || !code) return std::nullopt;
  return Watch{*version, *code};
}

std::optional<Rejoin> ReadRejoin(Reader& in) {
  const auto version = Version(in);
  const auto code = in.Code();
  // Only the token's form is checked here; whether it opens a seat is for Room::Rejoin to say.
  const auto token = in.SecretToken();
  if (!version || !code || !token) return std::nullopt;
  return Rejoin{*version, *code, *token};
}

// For "hash 3 0123456789abcdef 2" this gives shot 3, the 64-bit hash, and side 2 as next.
std::optional<ShotHash> ReadShotHash(Reader& in) {
  const auto shot = in.Number(0, MAX_SHOT);
  const auto hash = in.Hash();
  const auto next = in.Side();
  if (!shot || !hash || !next) return std::nullopt;
  return ShotHash{*shot, *hash, *next};
}

std::optional<SetOver> ReadSetOver(Reader& in) {
  const auto rounds = Rounds(in);
  if (!rounds) return std::nullopt;
  return SetOver{*rounds};
}

// Server messages.

std::optional<Seated> ReadSeated(Reader& in) {
  const auto code = in.Code();
  const auto side = in.Side();
  const auto token = in.SecretToken();
  if (!code || !side || !token) return std::nullopt;
  return Seated{*code, *side, *token};
}

std::optional<Watching> ReadWatching(Reader& in) {
  const auto code = in.Code();
  if (!code) return std::nullopt;
  return Watching{*code};
}

std::optional<PeerJoined> ReadPeerJoined(Reader& in) {
  const auto side = in.Side();
  const auto name = in.PlayerName();
  if (!side || !name) return std::nullopt;
  return PeerJoined{*side, *name};
}

std::optional<PeerWaiting> ReadPeerWaiting(Reader& in) {
  const auto side = in.Side();
  // Zero seconds is a valid wait.
  const auto seconds = in.Number(0, MAX_WAIT_SECONDS);
  if (!side || !seconds) return std::nullopt;
  return PeerWaiting{*side, *seconds};
}

std::optional<PeerBack> ReadPeerBack(Reader& in) {
  const auto side = in.Side();
  if (!side) return std::nullopt;
  return PeerBack{*side};
}

std::optional<PeerLeft> ReadPeerLeft(Reader& in) {
  const auto side = in.Side();
  if (!side) return std::nullopt;
  return PeerLeft{*side};
}

std::optional<SetStart> ReadSetStart(Reader& in) {
  // Takes the full 32 bits, as Lobby::NewSeed can produce any of them.
  const auto seed = in.Number(0, UINT32_MAX);
  const auto settings = in.Settings();
  const auto left = in.PlayerName();
  const auto right = in.PlayerName();
  if (!seed || !settings || !left || !right) return std::nullopt;
  return SetStart{*seed, *settings, {*left, *right}};
}

std::optional<ShotAgreed> ReadShotAgreed(Reader& in) {
  const auto shot = in.Number(0, MAX_SHOT);
  const auto next = in.Side();
  if (!shot || !next) return std::nullopt;
  return ShotAgreed{*shot, *next};
}

std::optional<Desync> ReadDesync(Reader& in) {
  const auto shot = in.Number(0, MAX_SHOT);
  if (!shot) return std::nullopt;
  return Desync{*shot};
}

std::optional<SetResult> ReadSetResult(Reader& in) {
  const auto rounds = Rounds(in);
  if (!rounds) return std::nullopt;
  return SetResult{*rounds};
}

std::optional<Error> ReadError(Reader& in) {
  const auto word = in.Word();
  if (!word) return std::nullopt;
  const auto reason = FromWord<ErrorReason>(REASON_WORDS, *word);
  // An unknown reason refuses the whole message, so a new reason has to be in REASON_WORDS before
  // either end can read it.
  if (!reason) return std::nullopt;
  return Error{*reason};
}

// Widens one kind's reader to a reader of every message in its direction.
template <class Message, auto read>
std::optional<Message> ReadAs(Reader& in) {
  // The reader is a template argument, so each instance is a plain function of one signature and
  // can stand in a constexpr table. The return turns the single message into the variant of its
  // direction.
  auto message = read(in);
  if (!message) return std::nullopt;
  return std::move(*message);
}

template <class Message>
struct TypeReader {
  std::string_view type;
  std::optional<Message> (*read)(Reader&);
};

template <class Message, std::size_t N>
std::optional<Message> ReadByType(const std::array<TypeReader<Message>, N>& readers,
                                  std::string_view type, Reader& in) {
  // A known type with a bad field and an unknown type both end as nothing, which is why Parse has
  // one problem text for the two.
  for (const auto& reader : readers) {
    if (reader.type == type) return reader.read(in);
  }
  return std::nullopt;
}

using C = ClientMessage;
// A type without a row here is refused, even if it has a reader. INPUT is in both tables with the
// same reader, since inputs travel in both directions.
constexpr std::array<TypeReader<C>, 8> CLIENT_READERS = {{
    {INPUT, ReadAs<C, ReadInput>},
    {CREATE, ReadAs<C, ReadCreate>},
    {JOIN, ReadAs<C, ReadJoin>},
    {WATCH, ReadAs<C, ReadWatch>},
    {REJOIN, ReadAs<C, ReadRejoin>},
    {HASH, ReadAs<C, ReadShotHash>},
    {OVER, ReadAs<C, ReadSetOver>},
    {LEAVE, ReadAs<C, ReadBare<Leave>>},
}};

using S = ServerMessage;
constexpr std::array<TypeReader<S>, 14> SERVER_READERS = {{
    {INPUT, ReadAs<S, ReadInput>},
    {ROOM, ReadAs<S, ReadSeated>},
    {WATCHING, ReadAs<S, ReadWatching>},
    {PEER, ReadAs<S, ReadPeerJoined>},
    {WAITING, ReadAs<S, ReadPeerWaiting>},
    {BACK, ReadAs<S, ReadPeerBack>},
    {LEFT, ReadAs<S, ReadPeerLeft>},
    {START, ReadAs<S, ReadSetStart>},
    {SHOT, ReadAs<S, ReadShotAgreed>},
    {LIVE, ReadAs<S, ReadBare<Live>>},
    {DESYNC, ReadAs<S, ReadDesync>},
    {RESULT, ReadAs<S, ReadSetResult>},
    {SHUTDOWN, ReadAs<S, ReadBare<ShuttingDown>>},
    {ERROR, ReadAs<S, ReadError>},
}};

// Ties the direction to its table: a server's type word sent by a client finds no row and is
// refused.
std::optional<ClientMessage> ReadClient(std::string_view type, Reader& in) {
  return ReadByType(CLIENT_READERS, type, in);
}

std::optional<ServerMessage> ReadServer(std::string_view type, Reader& in) {
  return ReadByType(SERVER_READERS, type, in);
}

// Splits at single spaces; refuses empty words, any byte outside printable
// ASCII, and more words than any message has.
std::optional<std::vector<std::string_view>> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  // Runs one past the last byte, so that the end of the text closes the last word just as a space
  // does.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ') {
      // Bytes from 0x80 up fail whether char is signed or not: they are either negative, and so
      // below 0x21, or above 0x7E.
      if (text[i] < 0x21 || text[i] > 0x7E) return std::nullopt;
      continue;
    }
    // An empty word means i is still at start, which covers an empty text, a leading or trailing
    // space and two spaces together. The limit is tested before the push, so the seventh word
    // fails.
    if (i == start || words.size() == MAX_WORDS) return std::nullopt;
    words.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return words;
}

template <class Message, class ReadFunction>
Parsed<Message> Parse(std::string_view text, ReadFunction read) {
  // Tested first, so an oversized text is not even split.
  if (text.size() > MAX_MESSAGE_SIZE) return {std::nullopt, "longer than the limit"};
  auto words = SplitWords(text);
  if (!words) return {std::nullopt, "not words of printable characters"};
  // There is a first word, because SplitWords refuses an empty text.
  const std::string_view type = words->front();
  // The reader holds views into `text`, which must therefore outlive it.
  Reader in(std::vector<std::string_view>(words->begin() + 1, words->end()));
  std::optional<Message> message = read(type, in);
  if (!message) return {std::nullopt, "no message of this kind, or a field out of range"};
  // The readers take only the words they need, so extra ones show up here.
  if (!in.AtEnd()) return {std::nullopt, "words after the message"};
  // One spelling only: no leading zeros, no lower-case escapes, no "+1".
  if (Serialize(*message) != text) return {std::nullopt, "not in its one spelling"};
  return {std::move(message), ""};
}

}  // namespace

Parsed<ClientMessage> ParseClientMessage(std::string_view text) {
  return Parse<ClientMessage>(text, ReadClient);
}

Parsed<ServerMessage> ParseServerMessage(std::string_view text) {
  return Parse<ServerMessage>(text, ReadServer);
}

std::optional<std::string> DecodeName(std::string_view text) {
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      name += text[i];
      continue;
    }
    // Two digits must follow the '%': for "%4" i + 2 is 2, the size, and the name is refused;
    // "%20" has size 3 and goes on.
    if (i + 2 >= text.size()) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
    name += static_cast<char>(value);
    // Skips the two digits; the loop's own step passes the '%'.
    i += 2;
  }
  // Encoding again refuses needless escapes: "%41" decodes to "A", which is written as itself, so
  // the texts differ. "%20" comes back unchanged and is accepted.
  if (!IsValidName(name) || EncodeName(name) != text) return std::nullopt;
  return name;
}

bool IsValidName(std::string_view name) {
  // The length is that of the decoded bytes, so an escaped byte counts as one, not three.
  if (name.empty() || name.size() > MAX_NAME_LENGTH) return false;
  for (char c : name) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // refused as control codes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace net
