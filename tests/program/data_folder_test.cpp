/*
 * Exercises two separate steps: choosing the data folder, then entering it. Choosing receives the
 * option, the current folder and the environment values as arguments, so the cases never alter the
 * real environment. Entering creates the folder and makes it the process's current directory,
 * which is state shared by the whole test run. Both steps report failure by throwing
 * DataFolderError with a folder and a reason.
 */
#include "program/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path) {
  // Opening the stream is what creates the file; it stays zero bytes long, so the choice can rest
  // only on the file's name being there.
  std::ofstream(path) << "";
}

TEST(DataFolder, ChosenByOptionThenGameFolderThenXdg) {
  TempDirectory temp;
  const fs::path game = temp.Path() / "game";
  const fs::path empty = temp.Path() / "empty";
  fs::create_directories(game);
  fs::create_directories(empty);
  Touch(game / "Ballista.Dat");
  // Holds a settings file but no player file, to show that either one alone marks a game folder.
  const fs::path settingsOnly = temp.Path() / "settings-only";
  fs::create_directories(settingsOnly);
  Touch(settingsOnly / "Ballista.CFG");

  struct Case {
    const char* what;
    std::optional<std::string> option;
    fs::path current;
    std::string xdgDataHome;
    fs::path expected;
    DataFolderSource source;
  };
  // The cases run from the highest precedence to the lowest, so each later group shows what
  // happens once the earlier sources give nothing.
  const Case cases[] = {
      {"the option wins over a game folder", "/srv/mine", game, "/xdg", "/srv/mine",
       DataFolderSource::OPTION},
      {"a relative option is taken from the current folder", "saves", empty, "", empty / "saves",
       DataFolderSource::OPTION},
      {"a folder with a player file", std::nullopt, game, "/xdg", game,
       DataFolderSource::CURRENT_FOLDER},
      {"a folder with a settings file", std::nullopt, settingsOnly, "/xdg", settingsOnly,
       DataFolderSource::CURRENT_FOLDER},
      {"an empty folder: XDG_DATA_HOME", std::nullopt, empty, "/xdg", "/xdg/ballista",
       DataFolderSource::XDG},
      {"XDG_DATA_HOME unset", std::nullopt, empty, "", "/home/ann/.local/share/ballista",
       DataFolderSource::XDG},
      {"a relative XDG_DATA_HOME is ignored", std::nullopt, empty, "data",
       "/home/ann/.local/share/ballista", DataFolderSource::XDG},
  };
  for (const Case& c : cases) {
    // The braces hold the current folder, XDG_DATA_HOME and HOME, in that order; an empty string
    // stands for an unset variable.
    const DataFolder folder = ChooseDataFolder(c.option, {c.current, c.xdgDataHome, "/home/ann"});
    EXPECT_EQ(folder.path, c.expected) << c.what;
    EXPECT_EQ(folder.source, c.source) << c.what;
  }
  // Choosing touches nothing.
  EXPECT_FALSE(fs::exists(empty / "saves"));
}

TEST(DataFolder, NoHomeAndNoXdgIsAnErrorThatSaysSo) {
  TempDirectory temp;
  try {
    // The temporary folder holds no game file and both variables are empty, so every source is
    // exhausted and the call has to throw.
    ChooseDataFolder(std::nullopt, {temp.Path(), "", ""});
    FAIL() << "no error";
  } catch (const DataFolderError& error) {
    // No folder was ever picked, so the error has none to name and the reason must explain the
    // failure by itself.
    EXPECT_TRUE(error.folder.empty());
    EXPECT_NE(error.reason.find("HOME"), std::string::npos) << error.reason;
  }
}

TEST(DataFolder, EnteringCreatesTheParentsAndMakesItCurrent) {
  TempDirectory temp;
  // None of these four levels exists yet, so entering has to create the whole chain, not just the
  // last folder.
  const fs::path folder = temp.Path() / "home" / ".local" / "share" / "ballista";
  EnterDataFolder(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(fs::current_path(), folder);
  // The check that files can be made there leaves nothing behind.
  EXPECT_TRUE(fs::is_empty(folder));
  // Steps back out, because the current directory would otherwise stay inside the new folder after
  // this test.
  fs::current_path(temp.Path());
}

TEST(DataFolder, AFolderThatCannotBeUsedIsReportedWithItsReason) {
  TempDirectory temp;
  Touch(temp.Path() / "file");
  fs::create_directories(temp.Path() / "locked");
  // Read and execute without write lets the folder be listed and entered, but nothing can be
  // created in it.
  fs::permissions(temp.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    fs::path folder;
    std::string reason;
  };
  std::vector<Case> cases{
      {temp.Path() / "file", "Not a directory"},
      {temp.Path() / "file" / "ballista", "Not a directory"},
  };
  // Permissions do not hold back the superuser.
  if (geteuid() != 0) {
    // The folder exists and could be made current, so only trying to create a file in it reveals
    // the problem; the next case already fails on creating the subfolder.
    cases.push_back({temp.Path() / "locked", "Permission denied"});
    cases.push_back({temp.Path() / "locked" / "ballista", "Permission denied"});
  }
  for (const Case& c : cases) {
    try {
      EnterDataFolder(c.folder);
      ADD_FAILURE() << c.folder << " was entered";
    } catch (const DataFolderError& error) {
      EXPECT_EQ(error.folder, c.folder);
      EXPECT_EQ(error.reason, c.reason) << c.folder;
    }
    // A failed entry must leave the current directory unchanged, which also gives the next case
    // the same starting point.
    EXPECT_EQ(fs::current_path(), temp.Path()) << c.folder;
  }
  fs::permissions(temp.Path() / "locked", fs::perms::owner_all);
}

}  // namespace
