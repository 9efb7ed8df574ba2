// Fuzzes what the page controls of the invoke channel: the message and its
// arguments, dispatched through the window's real capability to the real
// version, resources, process and update services (the update service
// without a usable key or endpoint, the restart a stand-in). A call from
// outside the program's own content is refused at once, whatever it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "capability.h"
#include "invoke_channel.h"
#include "resource_table.h"
#include "services/services.h"

namespace {

// What a call was answered with, when it was answered at once.
struct Answer {
  bool answered = false;
  bool resolved = false;
  std::string text;
};

class RecordingReply final : public hallwerk::InvokeReply {
 public:
  explicit RecordingReply(std::shared_ptr<Answer> answer) : answer_(std::move(answer)) {}
  void resolve(std::string json_text) override { settle(true, std::move(json_text)); }
  void reject(std::string message) override { settle(false, std::move(message)); }

 private:
  void settle(bool resolved, std::string text) {
    // Replies may come later from a worker; only the first matters here.
    if (answer_->answered) std::abort();
    *answer_ = Answer{true, resolved, std::move(text)};
  }
  std::shared_ptr<Answer> answer_;
};

class NoEvents final : public hallwerk::EventEmitter {
 public:
  void emit(std::uint32_t /*channel*/, std::string /*payload_json*/) override {}
};

struct Channel {
  Channel() {
    hallwerk::CapabilityConfig capability;
    capability.identifier = "customer-release";
    capability.local = true;
    capability.windows = {"customer-release"};
    capability.platforms = {"macOS"};
    capability.permissions = {"core:resources:allow-close", "core:app:allow-version",
                              "updater:allow-check",        "updater:allow-download",
                              "updater:allow-install",      "process:allow-restart"};
    router = std::make_unique<hallwerk::InvokeRouter>(hallwerk::resolve_capabilities({capability}));
    hallwerk::UpdateServiceOptions options;
    options.current_version = "0.1.7";
    hallwerk::register_update_service(*router, options, resources);
    hallwerk::register_process_service(*router, [] { return std::string("not in the fuzzer"); });
    hallwerk::register_version_service(*router, "0.1.7");
    hallwerk::register_resources_service(*router, resources);
  }
  hallwerk::ResourceTable resources;
  std::unique_ptr<hallwerk::InvokeRouter> router;
  std::shared_ptr<NoEvents> events = std::make_shared<NoEvents>();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Channel channel;
  const std::string_view message(reinterpret_cast<const char*>(data), size);

  {
    const hallwerk::Responder responder(
        std::make_unique<RecordingReply>(std::make_shared<Answer>()));
    channel.router->dispatch(hallwerk::InvokeSource{"customer-release", true}, message, responder,
                             channel.events);
  }

  const auto foreign = std::make_shared<Answer>();
  channel.router->dispatch(hallwerk::InvokeSource{"customer-release", false}, message,
                           hallwerk::Responder(std::make_unique<RecordingReply>(foreign)),
                           channel.events);
  if (!foreign->answered || foreign->resolved ||
      (foreign->text != "malformed invoke message" && foreign->text != "unknown command" &&
       foreign->text != "calls are accepted only from the program's own content")) {
    std::abort();
  }
  return 0;
}
