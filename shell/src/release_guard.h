// The release-configuration guard: checks, on the configuration as a JSON
// value, that the update key, the update endpoint, the transport flag, the
// window's capability, the window list, the content security policy and the
// extra trusted certificates have the release form.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace hallwerk {

// The guard's checks in the order in which they run.
enum class GuardCheck {
  pubkey_is_text = 1,
  pubkey_decodes_to_utf8,
  pubkey_has_two_lines,
  pubkey_comment_line,
  pubkey_key_line,
  updater_settings,
  endpoint_url,
  capability_matches,
  capability_scope,
  single_release_window,
  content_security_policy,
  trusted_certificates,
};

// The first check that fails, or nothing when the configuration passes.
std::optional<GuardCheck> first_failed_guard_check(const nlohmann::json& config);

// The guard's entry for a configuration that is still JSON text: text that
// does not parse fails like any check.
bool release_configuration_text_passes(std::string_view json_text);

inline constexpr std::string_view release_window_label = "customer-release";

}  // namespace hallwerk
