// The start-up routine: builds the application context on its own thread,
// applies the release-configuration guard, registers the native services and
// runs the window shell's event loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app_context.h"
#include "asset_table.h"
#include "resource_table.h"
#include "services/services.h"
#include "window_shell.h"

namespace hallwerk {

struct Startup {
  AssetTable assets;
  // Runs on the context thread with the asset table moved into it.
  std::function<AppContext(AssetTable)> make_context;
  // The window shell's builder; nothing of the application starts here.
  std::function<std::unique_ptr<WindowShell>()> make_shell;
  // The installed executable: updates replace it, restarts start it.
  std::string program_path = current_program_path();
  RestartAction restart = restart_program(program_path);
  // Registers the native services behind the router; empty: the program's
  // own (update, process, version, resources).
  std::function<void(InvokeRouter&, ResourceTable&, const AppContext&)> register_services;
};

// The exit status of every stop.
inline constexpr int stop_status = 101;

namespace stop_messages {
inline constexpr std::string_view thread_not_created = "unable to create thread with 8MiB stack";
inline constexpr std::string_view context_failed =
    "creating the generated application context failed";
inline constexpr std::string_view invalid_configuration = "invalid release configuration";
inline constexpr std::string_view services_failed = "registering the native services failed";
inline constexpr std::string_view run_failed = "error while running Hallwerk";
}  // namespace stop_messages

// Returns the process exit status: 0 when the event loop ended normally, 101
// after a stop, whose one-line message went to standard error.
int run(Startup startup);

}  // namespace hallwerk
