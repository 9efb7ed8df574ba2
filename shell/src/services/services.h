// Registration of the native services behind the invoke channel.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app_context.h"
#include "build_config.h"
#include "invoke_channel.h"
#include "resource_table.h"
#include "update/https_fetch.h"
#include "update/update_metadata.h"

namespace hallwerk {

// app.version: answers the running program version.
void register_version_service(InvokeRouter& router, std::string version);

// resources.close {rid}: releases a native resource handle.
void register_resources_service(InvokeRouter& router, ResourceTable& resources);

// Replaces the running process with a fresh start of the program; answers an
// error text only when that fails.
using RestartAction = std::function<std::string()>;

// Where the running program's executable lies, read once at start: after an
// update has replaced that file, the process's own image is no longer it.
std::string current_program_path();

// Marks every descriptor above standard error close-on-exec, with
// close_range where the kernel has it (use_close_range) and one by one
// otherwise; false when a descriptor could not be marked.
bool mark_inherited_descriptors_close_on_exec(bool use_close_range);

// Starts the program at this path anew in place of this process.
RestartAction restart_program(std::string path);

// process.restart: restarts the program.
void register_process_service(InvokeRouter& router, RestartAction restart);

struct UpdateServiceOptions {
  // The metadata URL; its signature file lies beside it (URL + ".minisig").
  std::string endpoint;
  // The update signing key setting (Base64 of the minisign public key file).
  std::string pubkey;
  std::string current_version;
  // The product (package name) and the deployment (bundle identifier) that
  // trusted comments must name.
  std::string product;
  std::string bundle_id;
  std::string platform{update_platform};
  // The executable that an installation replaces.
  std::string installed_path;
  std::optional<ExtraTrust> extra_trust;
};

// The update service's options for this program.
UpdateServiceOptions update_service_options(const AppContext& context, std::string installed_path);

// updater.check / updater.download / updater.install. Removes what an
// installation killed midway left beside the installed program.
void register_update_service(InvokeRouter& router, UpdateServiceOptions options,
                             ResourceTable& resources);

namespace service_errors {
inline constexpr std::string_view unknown_resource = "unknown resource id";
}  // namespace service_errors

}  // namespace hallwerk
