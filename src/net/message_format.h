#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/messages.h"

// The wire form of the messages: printable ASCII words separated by single
// spaces, the message's type first ("input 1200 char 32", "hash 3
// 0123456789abcdef 2"). Numbers are decimal without leading zeros, names are
// percent-encoded, and each message has exactly one spelling: the parser
// accepts a text only if writing what it read gives the same text back.

namespace net {

template <class Message>
struct Parsed {
  std::optional<Message> message;
  std::string problem;  // why the text was refused, for the log
};

std::string Serialize(const ClientMessage& message);
std::string Serialize(const ServerMessage& message);

// Reads one message; refuses anything longer than MAX_MESSAGE_SIZE, of the
// other direction's types, out of range or not in its one spelling.
Parsed<ClientMessage> ParseClientMessage(std::string_view text);
Parsed<ServerMessage> ParseServerMessage(std::string_view text);

// Names on the wire: bytes 0x21..0x7E but '%' as they are, any other byte
// as %XX (upper-case hex). Decoding refuses any other spelling.
std::string EncodeName(std::string_view name);
std::optional<std::string> DecodeName(std::string_view text);
// 1..MAX_NAME_LENGTH bytes, none of them a control code.
bool IsValidName(std::string_view name);

}  // namespace net
