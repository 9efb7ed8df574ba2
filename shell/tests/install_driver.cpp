// The update service's start and an installation in a process of their
// own, so that a test can kill it at any moment.
// Usage: install_driver start <installed program>
//        install_driver install <installed program> <package file>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "capability.h"
#include "resource_table.h"
#include "services/services.h"
#include "update/installer.h"

namespace {

void say(const char* line) {
  static_cast<void>(std::fputs(line, stdout));
  static_cast<void>(std::fflush(stdout));
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
  const std::string mode = arguments.size() > 1 ? arguments[1] : "";
  if (mode == "start" && arguments.size() == 3) {
    // What the program does at start: the update service is registered.
    hallwerk::ResourceTable resources;
    hallwerk::InvokeRouter router({});
    hallwerk::UpdateServiceOptions options;
    options.installed_path = arguments[2];
    hallwerk::register_update_service(router, options, resources);
    say("started\n");
    return 0;
  }
  if (mode == "install" && arguments.size() == 4) {
    std::ifstream file(arguments[3], std::ios::binary);
    const std::vector<std::uint8_t> package((std::istreambuf_iterator<char>(file)),
                                            std::istreambuf_iterator<char>());
    say("ready\n");
    const auto failure = hallwerk::install_program(arguments[2], package);
    say(failure ? "failed\n" : "installed\n");
    return failure ? 1 : 0;
  }
  static_cast<void>(std::fputs("usage: install_driver start|install ...\n", stderr));
  return 2;
}
