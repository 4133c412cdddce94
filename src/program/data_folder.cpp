#include "program/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "core/game_state.h"
#include "program/start_up.h"

namespace fs = std::filesystem;

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool Exists(const fs::path& path) {
  std::error_code error;
  // Anything by that name counts, even a dangling link or a folder: the game
  // then reports what is wrong with it.
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Creates a file exclusively in `folder` and removes it again, which is what
// every save of the game needs.
void CheckWritable(const fs::path& folder) {
  const fs::path probe = folder / (".ballista-write-check-" + std::to_string(getpid()));
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw DataFolderError(folder, std::strerror(errno));
  close(fd);
  unlink(probe.c_str());
}

}  // namespace

DataFolderError::DataFolderError(fs::path folder_, std::string reason_)
    : std::runtime_error(folder_.string() + ": " + reason_),
      folder(std::move(folder_)),
      reason(std::move(reason_)) {}

bool HoldsGameFiles(const fs::path& folder) {
  GameState state;
  SetStartUpValues(state);
  return Exists(folder / (state.titleText + ".CFG")) || Exists(folder / (state.titleText + ".Dat"));
}

DataFolder ChooseDataFolder(const std::optional<std::string>& option,
                            const DataFolderContext& context) {
  if (option) {
    const fs::path given(*option);
    return {given.is_absolute() ? given : context.currentFolder / given, DataFolderSource::OPTION};
  }
  if (!context.currentFolder.empty() && HoldsGameFiles(context.currentFolder)) {
    return {context.currentFolder, DataFolderSource::CURRENT_FOLDER};
  }
  // A relative $XDG_DATA_HOME is invalid and ignored.
  const fs::path xdg(context.xdgDataHome);
  if (xdg.is_absolute()) return {xdg / "ballista", DataFolderSource::XDG};
  if (context.home.empty()) {
    throw DataFolderError("", "no home folder to keep the files in (HOME is not set)");
  }
  return {fs::path(context.home) / ".local" / "share" / "ballista", DataFolderSource::XDG};
}

DataFolderContext ContextNow() {
  DataFolderContext context;
  // A current folder that is gone leaves only the option and XDG.
  std::error_code error;
  context.currentFolder = fs::current_path(error);
  context.xdgDataHome = Variable("XDG_DATA_HOME");
  context.home = Variable("HOME");
  if (context.home.empty()) {
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && user->pw_dir != nullptr) context.home = user->pw_dir;
  }
  return context;
}

void EnterDataFolder(const fs::path& folder) {
  std::error_code error;
  // A link to nowhere would be reported by the folder's creation as a file
  // that exists.
  if (fs::is_symlink(fs::symlink_status(folder, error)) && !fs::exists(folder, error)) {
    throw DataFolderError(
        folder, "a link to " + fs::read_symlink(folder, error).string() + ", which does not exist");
  }
  fs::create_directories(folder, error);
  if (error) throw DataFolderError(folder, error.message());
  if (!fs::is_directory(folder, error)) {
    throw DataFolderError(folder, std::strerror(ENOTDIR));
  }
  CheckWritable(folder);
  fs::current_path(folder, error);
  if (error) throw DataFolderError(folder, error.message());
}
