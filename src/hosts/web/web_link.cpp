/*
 * Carries game messages over a browser WebSocket, turning its callbacks into two queues that Send
 * and Receive work on. The first Send opens the socket, and texts sent before the open event wait
 * in outgoing_ until Opened sends them. Arrived fills incoming_ and wakes the program, which may
 * be waiting in Receive. Any failure ends in Failed, after which the link stays closed for good
 * and Receive throws once nothing is left to hand over.
 */
#include "hosts/web/web_link.h"

#include <emscripten/websocket.h>

#include <cstdint>
#include <utility>

#include "hosts/web/web_host.h"
#include "hosts/web/web_page.h"
#include "net/message_format.h"

namespace {

constexpr unsigned short NORMAL_CLOSURE = 1000;

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* link) {
  static_cast<WebLink*>(link)->Opened();
  return EM_TRUE;
}

EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* link) {
  // A text arrives with a terminating zero after it.
  const std::uint32_t length =
      event->isText != 0 && event->numBytes > 0 ? event->numBytes - 1 : event->numBytes;
  // The text "abc" comes with numBytes 4 and is copied as 3 bytes; a binary message of 4 bytes
  // keeps all 4.
  static_cast<WebLink*>(link)->Arrived(
      std::string(reinterpret_cast<const char*>(event->data), length), event->isText != 0);
  return EM_TRUE;
}

EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* link) {
  // The browser tells the page no more than that, by design.
  static_cast<WebLink*>(link)->Failed("the connection failed");
  return EM_TRUE;
}

EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* link) {
  // Code 1001, for example, gives "the connection was closed (1001)".
  static_cast<WebLink*>(link)->Failed(event->code == NORMAL_CLOSURE
                                          ? "the server closed the connection"
                                          : "the connection was closed (" +
                                                std::to_string(event->code) + ")");
  return EM_TRUE;
}

}  // namespace

WebLink::WebLink(WebHost& host, std::string url) : host_(host), url_(std::move(url)) {}

WebLink::~WebLink() {
  Close();
}

void WebLink::Open() {
  EmscriptenWebSocketCreateAttributes attributes;
  emscripten_websocket_init_create_attributes(&attributes);
  attributes.url = url_.c_str();
  const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
  if (socket <= 0) {
    Failed("the browser cannot open " + url_);
    return;
  }
  socket_ = socket;
  // The browser delivers events only after this code has given control back, so none is lost
  // between creating the socket and setting the callbacks.
  emscripten_websocket_set_onopen_callback(socket, this, OnOpen);
  emscripten_websocket_set_onmessage_callback(socket, this, OnMessage);
  emscripten_websocket_set_onerror_callback(socket, this, OnError);
  emscripten_websocket_set_onclose_callback(socket, this, OnClose);
}

void WebLink::Close() {
  // Failed and the destructor both come here, so a second call, or one before any socket exists,
  // must do nothing.
  if (socket_ == 0) return;
  emscripten_websocket_close(socket_, NORMAL_CLOSURE, "");
  emscripten_websocket_delete(socket_);
  socket_ = 0;
}

void WebLink::Opened() {
  open_ = true;
  // Sends in the order of the Send calls, before any later Send can go straight to the socket.
  while (!closed_ && !outgoing_.empty()) {
    emscripten_websocket_send_utf8_text(socket_, outgoing_.front().c_str());
    outgoing_.pop_front();
  }
  ballista_wake();
}

void WebLink::Arrived(std::string text, bool isText) {
  if (closed_) return;
  if (!isText) {
    Failed("the server sent a binary message, which is no message of the game's");
    return;
  }
  incoming_.push_back(std::move(text));
  ballista_wake();
}

// What arrived before the failure is still handed over.
void WebLink::Failed(const std::string& reason) {
  // Only the first reason counts: when a close event follows an error event, "the connection
  // failed" stays.
  if (!closed_) {
    closed_ = true;
    reason_ = open_ ? reason : "cannot reach " + url_ + ": " + reason;
    outgoing_.clear();
  }
  Close();
  ballista_wake();
}

void WebLink::Send(const net::ClientMessage& message) {
  // After a failure socket_ is 0 again, so closed_ is what keeps a later Send from opening a new
  // connection.
  if (socket_ == 0 && !closed_) Open();
  // Also reached when Open has just failed; the message is dropped and Receive reports the loss.
  if (closed_) return;
  std::string text = net::Serialize(message);
  if (open_) {
    emscripten_websocket_send_utf8_text(socket_, text.c_str());
  } else {
    outgoing_.push_back(std::move(text));
  }
}

std::vector<net::ServerMessage> WebLink::Receive(double seconds) {
  if (seconds > 0 && incoming_.empty() && !closed_) {
    host_.WaitFor(seconds, [this] { return !incoming_.empty() || closed_; });
  }
  std::vector<net::ServerMessage> messages;
  // If the second of three queued messages cannot be read, the first is returned, the third is
  // dropped, and the next call throws.
  while (!incoming_.empty()) {
    auto parsed = net::ParseServerMessage(incoming_.front());
    incoming_.pop_front();
    if (!parsed.message) {
      // A server this version cannot read cannot be played with.
      incoming_.clear();
      Failed("the server sent a message this version cannot read (" + parsed.problem + ")");
      break;
    }
    messages.push_back(std::move(*parsed.message));
  }
  if (messages.empty() && closed_) throw online::LinkLost{reason_};
  return messages;
}
