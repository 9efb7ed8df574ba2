/*
 * Runs the program: it builds the application context on a dedicated thread, makes the shell,
 * checks the configuration against the release guard, registers the services, then runs the
 * shell's event loop. Each failure on the way ends in stop, which writes one line to standard
 * error and returns stop_status.
 */
#include "startup.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "context_thread.h"
#include "release_guard.h"

namespace hallwerk {
namespace {

int stop(std::string_view message) {
  // Nothing is left to report a failed write to.
  static_cast<void>(std::fwrite(message.data(), 1, message.size(), stderr));
  static_cast<void>(std::fputc('\n', stderr));
  static_cast<void>(std::fflush(stderr));
  return stop_status;
}

}  // namespace

int run(Startup startup) {
  std::optional<AppContext> context;
  const TaskOutcome outcome =
      run_on_dedicated_thread("gen-app-context", context_thread_stack_size,
                              [&context, make_context = std::move(startup.make_context),
                               assets = std::move(startup.assets)]() mutable {
                                context.emplace(make_context(std::move(assets)));
                              });
  if (outcome == TaskOutcome::thread_not_created) return stop(stop_messages::thread_not_created);
  // A task that ended without filling context counts as failed too.
  if (outcome == TaskOutcome::task_failed || !context) {
    return stop(stop_messages::context_failed);
  }

  const std::unique_ptr<WindowShell> shell = startup.make_shell();

  const auto config_json = configuration_to_json(context->config);
  // A configuration that cannot be turned into JSON fails the same way as one the guard rejects.
  if (!config_json || first_failed_guard_check(*config_json).has_value()) {
    return stop(stop_messages::invalid_configuration);
  }

  // Declared before the router, so the router, whose handlers hold the services that keep a
  // reference to it, is destroyed first.
  ResourceTable resources;
  InvokeRouter router(context->capabilities);
  // Nothing that goes wrong while the services come up may abort the
  // process: it stops like every other failed start.
  try {
    // A supplied register_services replaces all four default registrations.
    if (startup.register_services) {
      startup.register_services(router, resources, *context);
    } else {
      register_update_service(router, update_service_options(*context, startup.program_path),
                              resources);
      register_process_service(router, std::move(startup.restart));
      register_version_service(router, context->package.version);
      register_resources_service(router, resources);
    }
  } catch (...) {
    return stop(stop_messages::services_failed);
  }

  // The shell's error text follows the fixed message after ": ".
  if (const auto error = shell->run(*context, router)) {
    return stop(std::string(stop_messages::run_failed) + ": " + *error);
  }
  return 0;
}

}  // namespace hallwerk
