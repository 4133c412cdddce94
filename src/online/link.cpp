/*
 * Serves messages in order from a queue, refilled from the link in batches.
 */
#include "online/link.h"

namespace online {

std::optional<net::ServerMessage> Inbox::Next(double seconds) {
  // Queued messages go out before Receive can throw LinkLost.
  if (waiting_.empty()) {
    for (net::ServerMessage& message : link_->Receive(seconds)) {
      waiting_.push_back(std::move(message));
    }
  }
  if (waiting_.empty()) return std::nullopt;
  net::ServerMessage message = std::move(waiting_.front());
  waiting_.pop_front();
  return message;
}

}  // namespace online
