#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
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

bool mark_inherited_descriptors_close_on_exec(bool use_close_range) {
  if (use_close_range && close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return true;
  // Kernels before 5.11 know no CLOSE_RANGE_CLOEXEC (before 5.9 no
  // close_range at all): mark each open descriptor instead.
  if (DIR* open_descriptors = opendir("/proc/self/fd")) {
    const int own = dirfd(open_descriptors);
    bool all = true;
    while (const dirent* entry = readdir(open_descriptors)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end == entry->d_name || *end != '\0' || fd < 3 || fd == own) continue;
      // A descriptor that another thread closed meanwhile needs nothing.
      if (fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC) != 0 && errno != EBADF) all = false;
    }
    closedir(open_descriptors);
    return all;
  }
  // Without /proc: every possible descriptor up to the limit.
  const long limit = sysconf(_SC_OPEN_MAX);
  for (long fd = 3; fd < (limit > 0 ? limit : 1024); ++fd) {
    static_cast<void>(fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC));
  }
  return true;
}

RestartAction restart_program(std::string path) {
  return [path = std::move(path)] {
    if (path.empty()) return std::string("restart failed: executable not found");
    // The program takes no arguments, so a restart is the executable alone.
    std::vector<char> program(path.begin(), path.end());
    program.push_back('\0');
    std::array<char*, 2> argv{program.data(), nullptr};
    // Descriptors that libraries opened without close-on-exec must not
    // pile up in the new image with every restart. Marked rather than closed,
    // so that the running program still works if the exec fails.
    if (!mark_inherited_descriptors_close_on_exec(true)) {
      return std::string("restart failed: inherited descriptors cannot be closed");
    }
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
