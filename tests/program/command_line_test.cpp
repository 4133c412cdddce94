/*
 * Feeds literal argument lists, without the program's own name, to ParseCommandLine and checks the
 * CommandLine that comes back. Accepted options show up in its fields, while a refused list is
 * reported through its error text, which stays empty on success. The tests share no state, so they
 * can run in any order. The last one checks the help, usage and version texts instead of parsing.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLine, Options) {
  const CommandLine line = ParseCommandLine({"--fullscreen", "--data-dir", "/srv/x"});
  EXPECT_TRUE(line.fullscreen);
  EXPECT_FALSE(line.help);
  EXPECT_FALSE(line.version);
  EXPECT_EQ(line.dataDir, "/srv/x");
  EXPECT_TRUE(line.error.empty());

  // A value may be joined to its option with an equals sign as well as follow it as the next
  // argument.
  EXPECT_EQ(ParseCommandLine({"--data-dir=saves"}).dataDir, "saves");
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"--version"}).version);
  // With no option given, dataDir holds no value at all, which a caller can tell apart from a
  // folder that was named.
  EXPECT_FALSE(ParseCommandLine({}).dataDir.has_value());
}

// --host takes a port only when one follows: the next argument is otherwise
// an option of its own.
TEST(CommandLine, OnlineOptions) {
  EXPECT_EQ(ParseCommandLine({"--create", "http://example.org:8765"}).create,
            "http://example.org:8765");
  EXPECT_EQ(ParseCommandLine({"--join=http://h:1/#ABCDEF"}).join, "http://h:1/#ABCDEF");
  // The link is optional here: a bare --join is accepted and leaves an empty string, whereas
  // --create= with nothing after it is an error.
  EXPECT_EQ(ParseCommandLine({"--join"}).join, "");
  EXPECT_EQ(ParseCommandLine({"--join", "--fullscreen"}).join, "");
  EXPECT_EQ(ParseCommandLine({"--watch", "http://h:1/#ABCDEF-watch"}).watch,
            "http://h:1/#ABCDEF-watch");
  EXPECT_EQ(ParseCommandLine({"--watch", "--fullscreen"}).watch, "");
  EXPECT_EQ(ParseCommandLine({"--host"}).host, DEFAULT_HOST_PORT);
  EXPECT_EQ(ParseCommandLine({"--host", "9000"}).host, "9000");
  EXPECT_EQ(ParseCommandLine({"--host=9001"}).host, "9001");
  // Checking fullscreen as well shows that the argument after --host was not swallowed as a bad
  // port but parsed in its own right.
  const CommandLine line = ParseCommandLine({"--host", "--fullscreen"});
  EXPECT_EQ(line.host, DEFAULT_HOST_PORT);
  EXPECT_TRUE(line.fullscreen);
  EXPECT_EQ(line.error, "");
}

// Messages are compared whole, so rewording one in the parser means changing it here too. The
// --host rows show where a port begins: "0" is taken as one and fails the range, while "x" is left
// as a separate argument and reported as unknown.
TEST(CommandLine, AnythingNotUnderstoodIsAnError) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--data-dir="}, "--data-dir needs a folder"},
      {{"--fullscreen", "--data-dir", ""}, "--data-dir needs a folder"},
      {{"--fulscreen"}, "unknown argument '--fulscreen'"},
      {{"-psn_0_1234"}, "unknown argument '-psn_0_1234'"},
      {{"--data-dir", "saves", "extra"}, "unknown argument 'extra'"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--data-dirx=saves"}, "unknown argument '--data-dirx=saves'"},
      {{"-"}, "unknown argument '-'"},
      {{"--create="}, "--create needs a server's address"},
      {{"--host", "0"}, "--host needs a port from 1 to 65535"},
      {{"--host=65536"}, "--host needs a port from 1 to 65535"},
      {{"--host", "x"}, "unknown argument 'x'"},
      {{"--host", "--join", "http://h/#ABCDEF"},
       "--replay, --verify-replay, --create, --join, --watch and --host go one at a time"},
      {{"--replay", "a.replay", "--create", "http://h"},
       "--replay, --verify-replay, --create, --join, --watch and --host go one at a time"},
      {{"--watch", "--join", "http://h/#ABCDEF"},
       "--replay, --verify-replay, --create, --join, --watch and --host go one at a time"},
      {{"--verify-replay", "a.replay", "--watch=http://h/#ABCDEF-watch"},
       "--replay, --verify-replay, --create, --join, --watch and --host go one at a time"},
  };
  for (const auto& [arguments, error] : cases) {
    const CommandLine line = ParseCommandLine(arguments);
    // The last argument labels a failing case; back() needs a non-empty list, so an empty one
    // cannot be added to the table.
    EXPECT_EQ(line.error, error) << arguments.back();
  }
  // The value of --data-dir is taken as it is, even when it looks like an option.
  EXPECT_EQ(ParseCommandLine({"--data-dir", "--help"}).dataDir, "--help");
  // The word was used up as the folder's name, so it must not also switch help on.
  EXPECT_FALSE(ParseCommandLine({"--data-dir", "--help"}).help);
}

TEST(CommandLine, HelpNamesTheKeysTheOptionsAndTheFolder) {
  const std::string help = HelpText("/home/ann/.local/share/ballista");
  // The path with the tilde cannot come from the argument passed above, which has none, so the
  // help must supply it itself.
  for (const char* part :
       {"Usage: ballista", "--fullscreen", "--data-dir DIR", "--version", "Enter, Space      fire",
        "Ins               add a player", "6 to 14", "Ctrl+F5", "~/.local/share/ballista",
        "This run would use /home/ann/.local/share/ballista", "--watch [LINK]"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(VersionText(), "Ballista v1.3");
  // Help has to open with the very text UsageText returns, which keeps the two from drifting
  // apart.
  EXPECT_TRUE(help.starts_with(UsageText())) << help;
  EXPECT_TRUE(UsageText().starts_with("Usage: ballista")) << UsageText();
}

}  // namespace
