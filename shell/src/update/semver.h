// Semantic versions: the version texts the update service accepts and their
// precedence order.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hallwerk {

inline constexpr std::size_t max_version_text_length = 96;

struct SemanticVersion {
  // Decimal digits without leading zeros, so that numbers of any length
  // compare without overflow.
  std::string major;
  std::string minor;
  std::string patch;
  std::vector<std::string> prerelease;
  // Build metadata plays no part in the order.
  std::string build;
};

// A version text as the page accepts it (at most 96 characters,
// MAJOR.MINOR.PATCH with optional pre-release and build parts, no leading
// zeros, no empty or hyphen-edged identifiers) that is also a valid semantic
// version; nothing otherwise.
std::optional<SemanticVersion> parse_version_text(std::string_view text);

// Semantic-version precedence: build metadata is ignored, a pre-release is
// older than its release.
std::strong_ordering compare_versions(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace hallwerk
