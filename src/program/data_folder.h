#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

// The folder that holds the settings file, the player file and the
// screenshots. The game opens its files by plain names in the current
// directory; the start-up code chooses the folder once and makes it the
// current directory.

// Where the choice came from.
enum class DataFolderSource { OPTION, CURRENT_FOLDER, XDG };

struct DataFolder {
  std::filesystem::path path;
  DataFolderSource source = DataFolderSource::XDG;
};

// What the choice depends on besides the option; empty strings stand for
// unset variables.
struct DataFolderContext {
  std::filesystem::path currentFolder;
  std::string xdgDataHome;
  std::string home;
};

// A data folder that cannot be found, created or written; `folder` may be
// empty when there was no folder to try.
struct DataFolderError : std::runtime_error {
  DataFolderError(std::filesystem::path folder, std::string reason);
  std::filesystem::path folder;
  std::string reason;
};

// The settings file and the player file, as the game names them.
bool HoldsGameFiles(const std::filesystem::path& folder);

// The folder, in this order: `option` (the --data-dir value) made absolute;
// the current folder if it already holds a game file, so that a game folder
// of old keeps working; else $XDG_DATA_HOME/ballista, where only an absolute
// $XDG_DATA_HOME counts, or ~/.local/share/ballista. Touches nothing; throws
// DataFolderError when there is no home folder to fall back on.
DataFolder ChooseDataFolder(const std::optional<std::string>& option,
                            const DataFolderContext& context);

// The context of this process: its current folder (empty when it is gone)
// and environment, with the password database's home folder when HOME is
// unset.
DataFolderContext ContextNow();

// Creates `folder` with the parents it needs, checks that a file can be
// created in it, and makes it the current directory. Throws DataFolderError
// naming the folder and the system's reason.
void EnterDataFolder(const std::filesystem::path& folder);
