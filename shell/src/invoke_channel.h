// The invoke channel between the page and the native services: calls from the
// page, checked against the window's capability and answered asynchronously
// with a JSON value or an error; events from native services to the page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "capability.h"

namespace hallwerk {

// The backend's answer path for one call. Called at most once.
class InvokeReply {
 public:
  InvokeReply() = default;
  InvokeReply(const InvokeReply&) = delete;
  InvokeReply& operator=(const InvokeReply&) = delete;
  InvokeReply(InvokeReply&&) = delete;
  InvokeReply& operator=(InvokeReply&&) = delete;
  virtual ~InvokeReply() = default;

  virtual void resolve(std::string json_text) = 0;
  virtual void reject(std::string message) = 0;
};

// Answers one call exactly once. Copies share the call, so a service can keep
// one while it works; a call that nobody answered is rejected when the last
// copy goes away. Safe to use from any thread.
class Responder {
 public:
  explicit Responder(std::unique_ptr<InvokeReply> reply);

  void resolve(const nlohmann::json& value) const;
  void reject(std::string_view message) const;
  // A failure that also names its class for the page (see coded_error_text).
  void reject(std::string_view message, std::string_view code) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The backend's way to deliver events to the page.
class EventEmitter {
 public:
  EventEmitter() = default;
  EventEmitter(const EventEmitter&) = delete;
  EventEmitter& operator=(const EventEmitter&) = delete;
  EventEmitter(EventEmitter&&) = delete;
  EventEmitter& operator=(EventEmitter&&) = delete;
  virtual ~EventEmitter() = default;

  // Safe to call from any thread.
  virtual void emit(std::uint32_t channel, std::string payload_json) = 0;
};

// Events for one channel that the page opened; dropped once the window is gone.
class EventSink {
 public:
  EventSink(std::weak_ptr<EventEmitter> emitter, std::uint32_t channel);

  void send(const nlohmann::json& event) const;
  [[nodiscard]] std::uint32_t channel() const { return channel_; }

 private:
  std::weak_ptr<EventEmitter> emitter_;
  std::uint32_t channel_;
};

struct InvokeRequest {
  std::string command;
  nlohmann::json args;  // always an object
};

inline constexpr std::size_t max_invoke_message_bytes = std::size_t{64} * 1024;

// A message is {"command": text, "args": object (optional)} and nothing else.
std::variant<InvokeRequest, std::string> parse_invoke_message(std::string_view json_text);

struct InvokeCall {
  // Valid while the handler runs; a service that answers later copies what
  // it needs.
  const nlohmann::json& args;
  Responder responder;
  std::weak_ptr<EventEmitter> events;
};

using CommandHandler = std::function<void(InvokeCall call)>;

class InvokeRouter {
 public:
  explicit InvokeRouter(std::vector<ResolvedCapability> capabilities);

  // Registers the service behind a known command.
  void add(std::string_view command, CommandHandler handler);

  // Checks and runs one call; every refusal is answered as an error and has
  // no other effect.
  void dispatch(const InvokeSource& source, std::string_view message, const Responder& responder,
                std::weak_ptr<EventEmitter> events) const;

 private:
  std::vector<ResolvedCapability> capabilities_;
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

// The rejection text of a failure with a class: the prefix
// "hallwerk-error:" and the JSON object {"message": ..., "code": ...}. The
// page's bridge turns it back into an error with that message and a member
// `code`; the WebView's reply carries a message text only.
inline constexpr std::string_view coded_error_prefix = "hallwerk-error:";
std::string coded_error_text(std::string_view message, std::string_view code);

// Argument readers for services.
namespace args {

// True when the arguments hold no member outside the given names.
bool only_members(const nlohmann::json& value, std::initializer_list<std::string_view> names);
// A member that is an integer from 0 to 2^32 - 1.
std::optional<std::uint32_t> u32(const nlohmann::json& value, std::string_view name);

}  // namespace args

namespace invoke_errors {
inline constexpr std::string_view malformed_message = "malformed invoke message";
inline constexpr std::string_view invalid_arguments = "invalid arguments";
inline constexpr std::string_view not_available = "command not available in this build";
inline constexpr std::string_view service_failed = "native service failed";
inline constexpr std::string_view dropped = "native service ended without an answer";
}  // namespace invoke_errors

}  // namespace hallwerk
