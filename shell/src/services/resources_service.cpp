/*
 * Registers resources.close. It accepts only {"rid": n}, where n is an unsigned 32-bit integer,
 * releases that table entry and resolves with null. Bad arguments and unknown ids are rejected
 * with separate messages.
 */
#include "commands.h"
#include "services/services.h"

namespace hallwerk {

void register_resources_service(InvokeRouter& router, ResourceTable& resources) {
  router.add(commands::resources_close, [&resources](const InvokeCall& call) {
    const auto rid = args::u32(call.args, "rid");
    if (!rid || !args::only_members(call.args, {"rid"})) {
      call.responder.reject(invoke_errors::invalid_arguments);
      return;
    }
    if (!resources.close(*rid)) {
      call.responder.reject(service_errors::unknown_resource);
      return;
    }
    call.responder.resolve(nullptr);
  });
}

}  // namespace hallwerk
