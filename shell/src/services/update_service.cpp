#include "commands.h"
#include "services/services.h"

namespace hallwerk {
namespace {

// Time-outs are milliseconds from 1 to 2^32 - 1.
bool valid_timeout(const nlohmann::json& call_args) {
  if (!call_args.contains("timeout")) return true;
  const auto timeout = args::u32(call_args, "timeout");
  return timeout.has_value() && *timeout > 0;
}

}  // namespace

// The protocol of the three operations is fixed here (arguments, the
// download's event channel in "onEvent"), so that the page side can be built
// against it. Checking, downloading and installing themselves are not part of
// this build yet and answer so.
void register_update_service(InvokeRouter& router, const UpdaterConfig& /*settings*/,
                             ResourceTable& /*resources*/) {
  router.add(commands::updater_check, [](const InvokeCall& call) {
    if (!args::only_members(call.args, {"timeout"}) || !valid_timeout(call.args)) {
      call.responder.reject(invoke_errors::invalid_arguments);
      return;
    }
    call.responder.reject(service_errors::updater_unavailable);
  });
  router.add(commands::updater_download, [](const InvokeCall& call) {
    const auto rid = args::u32(call.args, "rid");
    const auto channel = args::u32(call.args, "onEvent");
    if (!rid || !channel || !args::only_members(call.args, {"rid", "onEvent", "timeout"}) ||
        !valid_timeout(call.args)) {
      call.responder.reject(invoke_errors::invalid_arguments);
      return;
    }
    call.responder.reject(service_errors::updater_unavailable);
  });
  router.add(commands::updater_install, [](const InvokeCall& call) {
    if (!args::u32(call.args, "rid") || !args::only_members(call.args, {"rid"})) {
      call.responder.reject(invoke_errors::invalid_arguments);
      return;
    }
    call.responder.reject(service_errors::updater_unavailable);
  });
}

}  // namespace hallwerk
