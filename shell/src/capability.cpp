/*
 * Decides whether a window's call may run. resolve_capabilities turns the configured capabilities
 * into lookup sets, and permission_for_command maps a command name to its permission through a
 * fixed table. check_invoke applies its checks in a fixed order, and refusal_message gives each
 * refusal its text.
 */
#include "capability.h"

#include <algorithm>
#include <array>
#include <utility>

#include "commands.h"

namespace hallwerk {
namespace {

// Every command the shell knows, with the permission it needs. The combined
// download-and-install and process exit exist only to be refused by name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> command_permissions{{
    {commands::app_version, "core:app:allow-version"},
    {commands::resources_close, "core:resources:allow-close"},
    {commands::updater_check, "updater:allow-check"},
    {commands::updater_download, "updater:allow-download"},
    {commands::updater_install, "updater:allow-install"},
    {commands::updater_download_and_install, "updater:allow-download-and-install"},
    {commands::process_restart, "process:allow-restart"},
    {commands::process_exit, "process:allow-exit"},
}};

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::vector<ResolvedCapability> resolve_capabilities(const std::vector<CapabilityConfig>& configs) {
  std::vector<ResolvedCapability> out;
  out.reserve(configs.size());
  for (const auto& config : configs) {
    // remote_urls and webviews are not carried over, so they play no part in any check.
    ResolvedCapability resolved;
    resolved.identifier = config.identifier;
    resolved.windows = config.windows;
    resolved.platforms = config.platforms;
    // An unset local counts as granting local content, as the configuration's comment states.
    resolved.local = config.local.value_or(true);
    // Duplicate permissions collapse in the set.
    resolved.permissions.insert(config.permissions.begin(), config.permissions.end());
    out.push_back(std::move(resolved));
  }
  return out;
}

std::optional<std::string_view> permission_for_command(std::string_view command) {
  for (const auto& [name, permission] : command_permissions) {
    if (name == command) return permission;
  }
  return std::nullopt;
}

std::optional<InvokeRefusal> check_invoke(const std::vector<ResolvedCapability>& capabilities,
                                          const InvokeSource& source, std::string_view command) {
  // Order matters: an unknown command is refused before the origin check, so a remote caller
  // sending "foo" gets "unknown command", not the origin message.
  const auto permission = permission_for_command(command);
  if (!permission) return InvokeRefusal::unknown_command;
  // No capability grants remote origins: only the program's own content may
  // call.
  if (!source.local_origin) return InvokeRefusal::not_local;
  // One capability must meet every condition at once, and an empty platforms list matches any
  // platform. Example: window "customer-release" calling "updater.check" passes with the
  // configured capability, while "process.exit" fails because no capability lists
  // "process:allow-exit".
  const bool granted =
      std::any_of(capabilities.begin(), capabilities.end(), [&](const ResolvedCapability& c) {
        return c.local && contains(c.windows, source.window_label) &&
               (c.platforms.empty() || contains(c.platforms, current_platform)) &&
               c.permissions.contains(*permission);
      });
  if (!granted) return InvokeRefusal::not_permitted;
  return std::nullopt;
}

std::string_view refusal_message(InvokeRefusal refusal) {
  switch (refusal) {
    case InvokeRefusal::unknown_command:
      return "unknown command";
    case InvokeRefusal::not_local:
      return "calls are accepted only from the program's own content";
    // not_permitted falls through to the message after the switch, which also answers any value
    // outside the enum.
    case InvokeRefusal::not_permitted:
      break;
  }
  return "command not allowed by the window's capability";
}

}  // namespace hallwerk
