/*
 * Carries calls from the page to native handlers and answers them. dispatch parses the text into a
 * command and an args object, checks the command against the window's capabilities, and then looks
 * up a registered handler; each failure on the way rejects through the Responder. All copies of a
 * Responder share one State, whose locked take hands the reply only to the first resolve or
 * reject, so later answers do nothing. EventSink holds its emitter weakly, so an event sent after
 * the emitter is gone is dropped.
 */
#include "invoke_channel.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

namespace hallwerk {

using nlohmann::json;

struct Responder::State {
  std::mutex mutex;
  std::unique_ptr<InvokeReply> reply;

  explicit State(std::unique_ptr<InvokeReply> r) : reply(std::move(r)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  State(State&&) = delete;
  State& operator=(State&&) = delete;
  // This runs when the last Responder copy goes away; reply is still set only if nothing took it,
  // so the call still gets an answer.
  ~State() {
    if (reply) reply->reject(std::string(invoke_errors::dropped));
  }

  std::unique_ptr<InvokeReply> take() {
    const std::scoped_lock lock(mutex);
    // Moving out leaves reply null, so of two racing answers only the one that takes the lock
    // first gets the reply.
    return std::move(reply);
  }
};

Responder::Responder(std::unique_ptr<InvokeReply> reply)
    : state_(std::make_shared<State>(std::move(reply))) {}

void Responder::resolve(const json& value) const {
  if (auto reply = state_->take()) reply->resolve(value.dump());
}

void Responder::reject(std::string_view message) const {
  if (auto reply = state_->take()) reply->reject(std::string(message));
}

void Responder::reject(std::string_view message, std::string_view code) const {
  if (auto reply = state_->take()) reply->reject(coded_error_text(message, code));
}

std::string coded_error_text(std::string_view message, std::string_view code) {
  // Replacement characters keep the text valid JSON whatever the message holds.
  const json error{{"message", message}, {"code", code}};
  // The object's keys come out sorted, so message "busy" with code "E1" gives
  // hallwerk-error:{"code":"E1","message":"busy"} on one line.
  return std::string(coded_error_prefix) +
         error.dump(-1, ' ', false, json::error_handler_t::replace);
}

EventSink::EventSink(std::weak_ptr<EventEmitter> emitter, std::uint32_t channel)
    : emitter_(std::move(emitter)), channel_(channel) {}

void EventSink::send(const json& event) const {
  if (const auto emitter = emitter_.lock()) emitter->emit(channel_, event.dump());
}

std::variant<InvokeRequest, std::string> parse_invoke_message(std::string_view json_text) {
  const std::string malformed(invoke_errors::malformed_message);
  if (json_text.size() > max_invoke_message_bytes) return malformed;
  // With exceptions turned off, bad JSON yields a discarded value instead of throwing.
  json message = json::parse(json_text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return malformed;
  const auto command = message.find("command");
  if (command == message.end() || !command->is_string()) return malformed;
  json call_args = json::object();
  if (const auto found = message.find("args"); found != message.end()) {
    if (!found->is_object()) return malformed;
    // The "args" key stays in message after the move, so the member check below still sees it, and
    // command is still readable.
    call_args = std::move(*found);
  }
  // A message with any other top-level member, such as {"command":"a","x":1}, is refused.
  if (!args::only_members(message, {"command", "args"})) return malformed;
  return InvokeRequest{command->get<std::string>(), std::move(call_args)};
}

InvokeRouter::InvokeRouter(std::vector<ResolvedCapability> capabilities)
    : capabilities_(std::move(capabilities)) {}

void InvokeRouter::add(std::string_view command, CommandHandler handler) {
  handlers_.insert_or_assign(std::string(command), std::move(handler));
}

void InvokeRouter::dispatch(const InvokeSource& source, std::string_view message,
                            const Responder& responder, std::weak_ptr<EventEmitter> events) const {
  auto parsed = parse_invoke_message(message);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    responder.reject(*error);
    return;
  }
  const auto& request = std::get<InvokeRequest>(parsed);
  if (const auto refusal = check_invoke(capabilities_, source, request.command)) {
    responder.reject(refusal_message(*refusal));
    return;
  }
  const auto handler = handlers_.find(request.command);
  if (handler == handlers_.end()) {
    responder.reject(invoke_errors::not_available);
    return;
  }
  // Only std::exception is caught; if a handler answers and then throws, the second reject does
  // nothing because take returns null.
  try {
    handler->second(InvokeCall{request.args, responder, std::move(events)});
  } catch (const std::exception&) {
    responder.reject(invoke_errors::service_failed);
  }
}

namespace args {

bool only_members(const json& value, std::initializer_list<std::string_view> names) {
  if (!value.is_object()) return false;
  return std::all_of(value.items().begin(), value.items().end(), [&](const auto& item) {
    return std::find(names.begin(), names.end(), item.key()) != names.end();
  });
}

std::optional<std::uint32_t> u32(const json& value, std::string_view name) {
  const auto found = value.find(name);
  if (found == value.end() || !found->is_number_integer()) return std::nullopt;
  // Each branch checks its own range, so 4294967296 and -1 both give nothing, while 4294967295 is
  // accepted.
  if (found->is_number_unsigned()) {
    const auto number = found->get<std::uint64_t>();
    if (number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(number);
  }
  const auto number = found->get<std::int64_t>();
  if (number < 0 || number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

}  // namespace args
}  // namespace hallwerk
