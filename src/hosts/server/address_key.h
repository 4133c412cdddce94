#pragma once

#include <boost/asio/ip/address.hpp>
#include <string>

// The address a connection's per-address limits count against: an IPv4
// address, or the /64 network of an IPv6 one ("2001:db8::/64"), since a
// single machine usually has a whole /64 to choose addresses from. An IPv4
// client of a dual-stack socket (::ffff:a.b.c.d) counts as its IPv4 address.
std::string AddressKey(const boost::asio::ip::address& address);
