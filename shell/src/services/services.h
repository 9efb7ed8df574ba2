// Registration of the native services behind the invoke channel.
#pragma once

#include <functional>
#include <string>

#include "build_config.h"
#include "invoke_channel.h"
#include "resource_table.h"

namespace hallwerk {

// app.version: answers the running program version.
void register_version_service(InvokeRouter& router, std::string version);

// resources.close {rid}: releases a native resource handle.
void register_resources_service(InvokeRouter& router, ResourceTable& resources);

// Replaces the running process with a fresh start of the program; answers an
// error text only when that fails.
using RestartAction = std::function<std::string()>;
RestartAction restart_current_program();

// process.restart: restarts the program.
void register_process_service(InvokeRouter& router, RestartAction restart);

// updater.check / updater.download / updater.install.
void register_update_service(InvokeRouter& router, const UpdaterConfig& settings,
                             ResourceTable& resources);

namespace service_errors {
inline constexpr std::string_view unknown_resource = "unknown resource id";
inline constexpr std::string_view updater_unavailable =
    "update service not available in this build";
}  // namespace service_errors

}  // namespace hallwerk
