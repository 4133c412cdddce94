// Writing the messages in their one spelling; message_parser.cpp reads them.

#include <cstdio>
#include <string>

#include "net/message_format.h"
#include "net/message_words.h"

namespace net {

namespace {

// Builds one message as words parted by single spaces. Each field call appends to the same text
// and returns the same writer, so the order of the calls in a chain is the field order on the
// wire.
class Writer {
 public:
  explicit Writer(const char* type) : text_(type) {}
  // Nothing is escaped here: a space inside the word would read as a field boundary, which is why
  // names go through NameWord.
  Writer& Word(std::string_view word) {
    text_ += ' ';
    text_ += word;
    return *this;
  }
  Writer& Number(std::uint64_t value) { return Word(std::to_string(value)); }
  Writer& Hash(StateHash hash) {
    // Sixteen digits and the closing zero. The padding keeps the width fixed, so 255 comes out as
    // 00000000000000ff.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return Word(digits);
  }
  Writer& NameWord(const Name& name) { return Word(EncodeName(name)); }
  // The five settings make one word, joined by hyphens: the defaults give 12-1-1-50-1.
  Writer& Settings(const SetSettings& s) {
    return Word(std::to_string(s.video) + '-' + std::to_string(s.wind) + '-' +
                std::to_string(s.path) + '-' + std::to_string(s.speed) + '-' +
                std::to_string(s.sound));
  }
  std::string Text() const { return text_; }

 private:
  std::string text_;
};

std::string Write(const InputEvent& event) {
  Writer writer(INPUT);
  writer.Number(event.step).Word(KindWord(event.kind)).Number(event.value);
  // A mouse event has six words, as in "input 40 mouse 320 240 1"; the other kinds stop after the
  // value, as in "input 40 clock 0".
  if (event.kind == InputKind::Mouse) writer.Number(event.y).Number(event.buttons);
  return writer.Text();
}

std::string Write(const Create& m) {
  return Writer(CREATE).Number(m.version).Settings(m.settings).NameWord(m.name).Text();
}
std::string Write(const Join& m) {
  return Writer(JOIN).Number(m.version).Word(m.code).NameWord(m.name).Text();
}
std::string Write(const Watch& m) {
  return Writer(WATCH).Number(m.version).Word(m.code).Text();
}
std::string Write(const Rejoin& m) {
  return Writer(REJOIN).Number(m.version).Word(m.code).Word(m.token).Text();
}
std::string Write(const ShotHash& m) {
  return Writer(HASH).Number(m.shot).Hash(m.hash).Number(m.next).Text();
}
std::string Write(const SetOver& m) {
  return Writer(OVER).Number(m.rounds[0]).Number(m.rounds[1]).Text();
}
std::string Write(const Leave&) {
  return Writer(LEAVE).Text();
}

std::string Write(const Seated& m) {
  return Writer(ROOM).Word(m.code).Number(m.side).Word(m.token).Text();
}
std::string Write(const Watching& m) {
  return Writer(WATCHING).Word(m.code).Text();
}
std::string Write(const PeerJoined& m) {
  return Writer(PEER).Number(m.side).NameWord(m.name).Text();
}
std::string Write(const PeerWaiting& m) {
  return Writer(WAITING).Number(m.side).Number(m.seconds).Text();
}
std::string Write(const PeerBack& m) {
  return Writer(BACK).Number(m.side).Text();
}
std::string Write(const PeerLeft& m) {
  return Writer(LEFT).Number(m.side).Text();
}
std::string Write(const SetStart& m) {
  return Writer(START)
      .Number(m.seed)
      .Settings(m.settings)
      .NameWord(m.names[0])
      .NameWord(m.names[1])
      .Text();
}
std::string Write(const ShotAgreed& m) {
  return Writer(SHOT).Number(m.shot).Number(m.next).Text();
}
std::string Write(const Live&) {
  return Writer(LIVE).Text();
}
std::string Write(const Desync& m) {
  return Writer(DESYNC).Number(m.shot).Text();
}
std::string Write(const SetResult& m) {
  return Writer(RESULT).Number(m.rounds[0]).Number(m.rounds[1]).Text();
}
std::string Write(const ShuttingDown&) {
  return Writer(SHUTDOWN).Text();
}
std::string Write(const Error& m) {
  return Writer(ERROR).Word(ReasonWord(m.reason)).Text();
}

}  // namespace

// The visit picks the Write overload for the alternative held, so a type added to the variant
// without a Write does not compile.
std::string Serialize(const ClientMessage& message) {
  return std::visit([](const auto& m) { return Write(m); }, message);
}

std::string Serialize(const ServerMessage& message) {
  return std::visit([](const auto& m) { return Write(m); }, message);
}

// The enum value is the index, so both lists must keep the same order: NotYourTurn is 9 and finds
// "not-your-turn".
std::string_view ReasonWord(ErrorReason reason) {
  return REASON_WORDS[static_cast<std::size_t>(reason)];
}

// Keeps a name to one word of printable ASCII: spaces, control codes, bytes above 0x7E and the
// percent sign itself become % and two hex digits, so "A B%" gives "A%20B%25".
std::string EncodeName(std::string_view name) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string text;
  for (char c : name) {
    // Where char is signed, a byte above 0x7F would be negative and its shift would index outside
    // HEX.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte <= 0x7E && byte != '%') {
      text += c;
    } else {
      text += '%';
      text += HEX[byte >> 4];
      text += HEX[byte & 15];
    }
  }
  return text;
}

}  // namespace net
