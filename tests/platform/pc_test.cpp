#include "platform/pc.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"

namespace {

// The host presents only when the screen's version changes, so a mode change
// must change it whatever the two screens' own counts are.
TEST(Pc, ScreenVersionChangesWithEveryModeChange) {
  for (int writes = 0; writes < 200; ++writes) {
    HeadlessHost host;
    Pc pc(host);
    for (int i = 0; i < writes; ++i) pc.text.Print("x");
    const auto inText = pc.ScreenVersion();
    pc.SetGraphicsMode(12);
    const auto inGraphics = pc.ScreenVersion();
    EXPECT_NE(inText, inGraphics) << writes << " writes";
    pc.SetTextMode();
    EXPECT_NE(inGraphics, pc.ScreenVersion()) << writes << " writes";
  }
}

}  // namespace
