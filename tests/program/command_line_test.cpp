/*
 * Parses argument lists given as plain vectors and checks each field of the returned CommandLine,
 * then checks the wording of the help and version texts; bad input shows up in the error string,
 * not as an exception.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLine, OptionsAndIgnoredArguments) {
  const CommandLine line =
      ParseCommandLine({"--fullscreen", "-psn_0_1234", "--data-dir", "/srv/x", "extra"});
  EXPECT_TRUE(line.fullscreen);
  EXPECT_FALSE(line.help);
  EXPECT_FALSE(line.version);
  EXPECT_EQ(line.dataDir, "/srv/x");
  // Unrecognised arguments are collected in the order given, with or without a leading dash, and
  // leave error empty.
  EXPECT_EQ(line.ignored, (std::vector<std::string>{"-psn_0_1234", "extra"}));
  EXPECT_TRUE(line.error.empty());

  EXPECT_EQ(ParseCommandLine({"--data-dir=saves"}).dataDir, "saves");
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"--version"}).version);
  // Without the option, dataDir holds no value at all, which differs from an empty folder name.
  EXPECT_FALSE(ParseCommandLine({}).dataDir.has_value());
}

TEST(CommandLine, DataDirWithoutAFolderIsAnError) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--data-dir"}, std::vector<std::string>{"--data-dir="}}) {
    EXPECT_EQ(ParseCommandLine(arguments).error, "--data-dir needs a folder") << arguments[0];
  }
}

TEST(CommandLine, HelpNamesTheKeysTheOptionsAndTheFolder) {
  // The text must carry both the general "~" form of the default folder and the exact path passed
  // in here.
  const std::string help = HelpText("/home/ann/.local/share/ballista");
  for (const char* part :
       {"Usage: ballista", "--fullscreen", "--data-dir DIR", "--version", "Enter, Space      fire",
        "Ins               add a player", "6 to 14", "Ctrl+F5", "~/.local/share/ballista",
        "This run would use /home/ann/.local/share/ballista"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(VersionText(), "Ballista v1.3");
}

}  // namespace
