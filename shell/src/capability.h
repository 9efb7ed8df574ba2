// Per-window capabilities: which commands a window's content may invoke.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "build_config.h"

namespace hallwerk {

// The capability as the invoke channel enforces it.
struct ResolvedCapability {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> platforms;
  bool local = true;
  std::set<std::string, std::less<>> permissions;
};

std::vector<ResolvedCapability> resolve_capabilities(const std::vector<CapabilityConfig>& configs);

// Where a call comes from.
struct InvokeSource {
  std::string window_label;
  bool local_origin = false;  // the window shows the program's own content
};

// The Linux build stands in for the macOS target, so a capability for macOS
// applies here.
inline constexpr std::string_view current_platform = "macOS";

// The permission that a command needs; nothing for a command that does not
// exist.
std::optional<std::string_view> permission_for_command(std::string_view command);

enum class InvokeRefusal { unknown_command, not_local, not_permitted };

// Nothing when the call may run.
std::optional<InvokeRefusal> check_invoke(const std::vector<ResolvedCapability>& capabilities,
                                          const InvokeSource& source, std::string_view command);

std::string_view refusal_message(InvokeRefusal refusal);

}  // namespace hallwerk
