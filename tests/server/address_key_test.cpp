// What a connection's per-address limits count against.

#include "hosts/server/address_key.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressKey, AnIpv6AddressCountsAsItsSlash64AndAMappedIpv4AddressAsItself) {
  const struct {
    const char* address;
    const char* key;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"192.0.2.7", "192.0.2.7"},
      {"::1", "::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"fe80::1", "fe80::/64"},
      // An IPv4 client of the dual-stack socket that "::" listens on.
      {"::ffff:192.0.2.7", "192.0.2.7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddressKey(boost::asio::ip::make_address(c.address)), c.key) << c.address;
  }
}

}  // namespace
