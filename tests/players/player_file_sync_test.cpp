// Whether changes to the player file are forced to the disk, which no file
// content can show: this test program wraps fsync and records each file it is
// called on (device, inode) with the file's length at that moment.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "players/add_delete_players.h"
#include "players/player_file.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

struct SyncedFile {
  dev_t device;
  ino_t inode;
  off_t length;
  bool operator==(const SyncedFile&) const = default;
};

std::vector<SyncedFile>& Synced() {
  static std::vector<SyncedFile> synced;
  return synced;
}

SyncedFile Now(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
  return {info.st_dev, info.st_ino, info.st_size};
}

bool WasSynced(const SyncedFile& file) {
  return std::find(Synced().begin(), Synced().end(), file) != Synced().end();
}

}  // namespace

extern "C" int fsync(int fd) {
  using Real = int (*)(int);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
  struct stat info {};
  if (::fstat(fd, &info) == 0) Synced().push_back({info.st_dev, info.st_ino, info.st_size});
  return real(fd);
}

namespace {

std::string Ann() {
  PlayerRecord record;
  record.SetName("Ann");
  const auto bytes = record.ToBytes();
  return std::string(bytes.begin(), bytes.end());
}

TEST(PlayerFileSync, AnAddedPlayerIsOnTheDiskWhenAddPlayerReturns) {
  TempDirectory dir;
  MenuTestGame t;
  WriteFileBytes("Ballista.Dat", Ann());
  OpenPlayerFile(t.game);
  t.host.Keys("Zed\r");
  Synced().clear();
  AddPlayer(t.game);
  ASSERT_EQ(t.game.state.playerCount, 2);
  EXPECT_TRUE(WasSynced(Now("Ballista.Dat")));
}

TEST(PlayerFileSync, ARewriteSyncsTheNewFileAndItsFolder) {
  TempDirectory dir;
  MenuTestGame t;
  WriteFileBytes("Ballista.Dat", Ann() + Ann());
  OpenPlayerFile(t.game);
  Synced().clear();
  DeletePlayer(t.game, 1);
  EXPECT_TRUE(WasSynced(Now("Ballista.Dat")));
  EXPECT_TRUE(WasSynced(Now(".")));
}

}  // namespace
