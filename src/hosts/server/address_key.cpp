/*
 * Reduces an address to a text key, so that addresses to be counted together give equal strings.
 */
#include "hosts/server/address_key.h"

#include <algorithm>

std::string AddressKey(const boost::asio::ip::address& address) {
  namespace ip = boost::asio::ip;
  if (address.is_v4()) return address.to_string();
  const ip::address_v6 v6 = address.to_v6();
  if (v6.is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, v6).to_string();
  ip::address_v6::bytes_type bytes = v6.to_bytes();
  // Clearing the last 8 of the 16 bytes makes 2001:db8::1 and 2001:db8::2 both give
  // "2001:db8::/64".
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return ip::address_v6(bytes).to_string() + "/64";
}
