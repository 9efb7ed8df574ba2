#include <linux/close_range.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "commands.h"
#include "services/services.h"

namespace hallwerk {

RestartAction restart_current_program() {
  return [] {
    // The program takes no arguments, so a restart is the executable alone.
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return std::string("restart failed: executable not found");
    std::array<char*, 2> argv{path.data(), nullptr};
    // Descriptors that libraries opened without close-on-exec must not
    // pile up in the new image with every restart.
    static_cast<void>(close_range(3, ~0U, CLOSE_RANGE_CLOEXEC));
    execv(path.data(), argv.data());
    return std::string("restart failed: ") + std::strerror(errno);
  };
}

void register_process_service(InvokeRouter& router, RestartAction restart) {
  router.add(commands::process_restart, [restart = std::move(restart)](const InvokeCall& call) {
    if (!args::only_members(call.args, {})) {
      call.responder.reject(invoke_errors::invalid_arguments);
      return;
    }
    // Only returns when the restart failed.
    call.responder.reject(restart());
  });
}

}  // namespace hallwerk
