#pragma once

#include <algorithm>

namespace net {

// A rate limit: up to `burst` at once, then `rate` a second.
struct RateLimit {
  double rate = 1;
  double burst = 1;
};

class TokenBucket {
 public:
  TokenBucket(const RateLimit& limit, double now) : tokens_(limit.burst), last_(now) {}

  // Takes one token if there is one.
  bool Take(const RateLimit& limit, double now) {
    Refill(limit, now);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }
  bool Full(const RateLimit& limit, double now) {
    Refill(limit, now);
    return tokens_ >= limit.burst;
  }

 private:
  void Refill(const RateLimit& limit, double now) {
    if (now > last_) tokens_ = std::min(limit.burst, tokens_ + (now - last_) * limit.rate);
    last_ = std::max(last_, now);
  }
  double tokens_;
  double last_;
};

}  // namespace net
