#include <linux/close_range.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "services/services.h"

namespace hallwerk {

std::string current_program_path() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  return {path.data(), static_cast<std::size_t>(length)};
}

RestartAction restart_program(std::string path) {
  return [path = std::move(path)] {
    if (path.empty()) return std::string("restart failed: executable not found");
    // The program takes no arguments, so a restart is the executable alone.
    std::vector<char> program(path.begin(), path.end());
    program.push_back('\0');
    std::array<char*, 2> argv{program.data(), nullptr};
    // Descriptors that libraries opened without close-on-exec must not
    // pile up in the new image with every restart.
    static_cast<void>(close_range(3, ~0U, CLOSE_RANGE_CLOEXEC));
    execv(program.data(), argv.data());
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
    call.responder.reject(restart(), update_code_name(UpdateCode::restart_failed));
  });
}

}  // namespace hallwerk
