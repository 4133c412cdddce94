// Reading the messages strictly: every field is checked for its type and
// range here; whether a message is allowed now is the room's business.

#include <charconv>
#include <vector>

#include "net/message_format.h"
#include "net/message_words.h"
#include "net/room_code.h"

namespace net {

namespace {

constexpr std::size_t MAX_WORDS = 6;

// The words of a message after its type, read left to right. Each reader
// returns nothing when the next word is missing or not what it must be.
class Reader {
 public:
  explicit Reader(std::vector<std::string_view> words) : words_(std::move(words)) {}

  bool AtEnd() const { return next_ == words_.size(); }

  std::optional<std::string_view> Word() {
    if (AtEnd()) return std::nullopt;
    return words_[next_++];
  }

  std::optional<std::uint32_t> Number(std::uint32_t low, std::uint32_t high) {
    const auto word = Word();
    if (!word) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(word->data(), word->data() + word->size(), value);
    if (error != std::errc() || end != word->data() + word->size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
  }

  std::optional<int> Side() {
    const auto side = Number(LEFT_SIDE, RIGHT_SIDE);
    if (!side) return std::nullopt;
    return static_cast<int>(*side);
  }

  std::optional<StateHash> Hash() {
    const auto word = Word();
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
    return DecodeName(*word);
  }

 private:
  std::vector<std::string_view> words_;
  std::size_t next_ = 0;
};

// Unwraps a chain of optional fields: a missing one makes the whole message
// malformed.
#define NEED(variable, reading)    \
  const auto variable = (reading); \
  if (!variable) return std::nullopt

std::optional<int> Version(Reader& in) {
  NEED(version, in.Number(1, 65535));
  return static_cast<int>(*version);
}

std::optional<InputEvent> ReadInput(Reader& in) {
  NEED(step, in.Number(0, UINT32_MAX));
  NEED(kindWord, in.Word());
  NEED(kind, FromWord<InputKind>(KIND_WORDS, *kindWord));
  InputEvent event{.step = *step, .kind = *kind};
  switch (*kind) {
    case InputKind::Character:
    case InputKind::Extended: {
      NEED(code, in.Number(1, 255));
      event.a = *code;
      break;
    }
    case InputKind::Mouse: {
      NEED(x, in.Number(0, 639));
      NEED(y, in.Number(0, 479));
      NEED(buttons, in.Number(0, 7));
      event.a = *x;
      event.b = static_cast<std::uint16_t>(*y);
      event.c = static_cast<std::uint8_t>(*buttons);
      break;
    }
    case InputKind::Idle: {
      NEED(steps, in.Number(1, 65535));
      event.a = *steps;
      break;
    }
    case InputKind::Clock: {
      NEED(ticks, in.Number(0, UINT32_MAX));
      event.a = *ticks;
      break;
    }
  }
  return event;
}

std::optional<std::array<std::uint32_t, 2>> Rounds(Reader& in) {
  NEED(left, in.Number(0, MAX_ROUNDS));
  NEED(right, in.Number(0, MAX_ROUNDS));
  return std::array<std::uint32_t, 2>{*left, *right};
}

std::optional<ClientMessage> ReadClient(std::string_view type, Reader& in) {
  if (type == INPUT) return ReadInput(in);
  if (type == CREATE) {
    NEED(version, Version(in));
    NEED(name, in.PlayerName());
    return Create{*version, *name};
  }
  if (type == JOIN) {
    NEED(version, Version(in));
    NEED(code, in.Code());
    NEED(name, in.PlayerName());
    return Join{*version, *code, *name};
  }
  if (type == WATCH) {
    NEED(version, Version(in));
    NEED(code, in.Code());
    return Watch{*version, *code};
  }
  if (type == REJOIN) {
    NEED(version, Version(in));
    NEED(code, in.Code());
    NEED(token, in.SecretToken());
    return Rejoin{*version, *code, *token};
  }
  if (type == HASH) {
    NEED(shot, in.Number(0, MAX_SHOT));
    NEED(hash, in.Hash());
    NEED(next, in.Side());
    return ShotHash{*shot, *hash, *next};
  }
  if (type == OVER) {
    NEED(rounds, Rounds(in));
    return SetOver{*rounds};
  }
  if (type == LEAVE) return Leave{};
  return std::nullopt;
}

std::optional<ServerMessage> ReadServer(std::string_view type, Reader& in) {
  if (type == INPUT) return ReadInput(in);
  if (type == ROOM) {
    NEED(code, in.Code());
    NEED(side, in.Side());
    NEED(token, in.SecretToken());
    return Seated{*code, *side, *token};
  }
  if (type == WATCHING) {
    NEED(code, in.Code());
    return Watching{*code};
  }
  if (type == PEER) {
    NEED(side, in.Side());
    NEED(name, in.PlayerName());
    return PeerJoined{*side, *name};
  }
  if (type == WAITING) {
    NEED(side, in.Side());
    NEED(seconds, in.Number(0, MAX_WAIT_SECONDS));
    return PeerWaiting{*side, *seconds};
  }
  if (type == BACK) {
    NEED(side, in.Side());
    return PeerBack{*side};
  }
  if (type == LEFT) {
    NEED(side, in.Side());
    return PeerLeft{*side};
  }
  if (type == START) {
    NEED(seed, in.Number(0, UINT32_MAX));
    NEED(left, in.PlayerName());
    NEED(right, in.PlayerName());
    return SetStart{*seed, {*left, *right}};
  }
  if (type == SHOT) {
    NEED(shot, in.Number(0, MAX_SHOT));
    NEED(next, in.Side());
    return ShotAgreed{*shot, *next};
  }
  if (type == LIVE) return Live{};
  if (type == DESYNC) {
    NEED(shot, in.Number(0, MAX_SHOT));
    return Desync{*shot};
  }
  if (type == RESULT) {
    NEED(rounds, Rounds(in));
    return SetResult{*rounds};
  }
  if (type == SHUTDOWN) return ShuttingDown{};
  if (type == ERROR) {
    NEED(word, in.Word());
    NEED(reason, FromWord<ErrorReason>(REASON_WORDS, *word));
    return Error{*reason};
  }
  return std::nullopt;
}

#undef NEED

// Splits at single spaces; refuses empty words, any byte outside printable
// ASCII, and more words than any message has.
std::optional<std::vector<std::string_view>> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ') {
      if (text[i] < 0x21 || text[i] > 0x7E) return std::nullopt;
      continue;
    }
    if (i == start || words.size() == MAX_WORDS) return std::nullopt;
    words.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return words;
}

template <class Message, class ReadFunction>
Parsed<Message> Parse(std::string_view text, ReadFunction read) {
  if (text.size() > MAX_MESSAGE_SIZE) return {std::nullopt, "longer than the limit"};
  auto words = SplitWords(text);
  if (!words) return {std::nullopt, "not words of printable characters"};
  const std::string_view type = words->front();
  Reader in(std::vector<std::string_view>(words->begin() + 1, words->end()));
  std::optional<Message> message = read(type, in);
  if (!message) return {std::nullopt, "no message of this kind, or a field out of range"};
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
    if (i + 2 >= text.size()) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
    name += static_cast<char>(value);
    i += 2;
  }
  if (!IsValidName(name) || EncodeName(name) != text) return std::nullopt;
  return name;
}

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > MAX_NAME_LENGTH) return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace net
