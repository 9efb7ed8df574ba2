/*
 * Registers the app_version command, which answers with the version given at registration and
 * rejects any call that carries an argument.
 */
#include <utility>

#include "commands.h"
#include "services/services.h"

namespace hallwerk {

void register_version_service(InvokeRouter& router, std::string version) {
  router.add(commands::app_version, [version = std::move(version)](const InvokeCall& call) {
    if (!args::only_members(call.args, {})) {
      call.responder.reject(invoke_errors::invalid_arguments);
      return;
    }
    call.responder.resolve(version);
  });
}

}  // namespace hallwerk
