/*
 * Parses semantic version text into digit strings and identifier lists, and orders two parsed
 * versions by precedence. parse_version_text takes the three numbers from the front with
 * take_number. It splits what remains at the first '+' into a pre-release part and a build part,
 * each checked by take_identifiers. Numbers stay as text, and since leading zeros are refused,
 * compare_numbers orders them by length and then character by character without converting them.
 * compare_versions relies on that, so it expects versions produced by the parser.
 */
#include "update/semver.h"

#include <algorithm>

namespace hallwerk {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_numeric(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// One of the three numbers: digits, no leading zero.
std::optional<std::string> take_number(std::string_view& rest) {
  std::size_t length = 0;
  while (length < rest.size() && is_digit(rest[length])) ++length;
  // A lone zero is allowed and "01" is refused. rest moves past the digits only on success.
  if (length == 0 || (length > 1 && rest[0] == '0')) return std::nullopt;
  std::string number(rest.substr(0, length));
  rest.remove_prefix(length);
  return number;
}

// Dot-separated identifiers of letters, digits and inner hyphens; numeric
// identifiers of a pre-release carry no leading zero.
std::optional<std::vector<std::string>> take_identifiers(std::string_view part,
                                                         bool numeric_without_leading_zero) {
  std::vector<std::string> identifiers;
  std::size_t start = 0;
  while (true) {
    // Splits at each dot, so "a..b" or a trailing dot produces an empty identifier, which is
    // refused below.
    const std::size_t end = std::min(part.find('.', start), part.size());
    const std::string_view identifier = part.substr(start, end - start);
    if (identifier.empty() || identifier.front() == '-' || identifier.back() == '-' ||
        identifier.find("--") != std::string_view::npos) {
      return std::nullopt;
    }
    if (!std::all_of(identifier.begin(), identifier.end(),
                     [](char c) { return is_alnum(c) || c == '-'; })) {
      return std::nullopt;
    }
    // Only all-digit identifiers are checked, so "0a" stays valid while "01" is refused. Build
    // metadata passes false and keeps "001".
    if (numeric_without_leading_zero && is_numeric(identifier) && identifier.size() > 1 &&
        identifier.front() == '0') {
      return std::nullopt;
    }
    identifiers.emplace_back(identifier);
    if (end == part.size()) return identifiers;
    start = end + 1;
  }
}

std::strong_ordering compare_numbers(std::string_view a, std::string_view b) {
  // Without leading zeros, more digits means a larger number: "10" beats "9" by length alone.
  // Equal lengths compare as text, so "42" is less than "47".
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a.compare(b) <=> 0;
}

std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
  const bool a_numeric = is_numeric(a);
  const bool b_numeric = is_numeric(b);
  if (a_numeric && b_numeric) return compare_numbers(a, b);
  // A numeric identifier sorts below any alphanumeric one, so "1" < "alpha". Two alphanumeric ones
  // compare by ASCII, so "Beta" < "alpha".
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> parse_version_text(std::string_view text) {
  // Length is checked first: 96 characters pass and 97 are refused.
  if (text.empty() || text.size() > max_version_text_length) return std::nullopt;
  SemanticVersion version;
  std::string_view rest = text;
  auto major = take_number(rest);
  if (!major || rest.empty() || rest.front() != '.') return std::nullopt;
  rest.remove_prefix(1);
  auto minor = take_number(rest);
  if (!minor || rest.empty() || rest.front() != '.') return std::nullopt;
  rest.remove_prefix(1);
  auto patch = take_number(rest);
  if (!patch) return std::nullopt;
  version.major = std::move(*major);
  version.minor = std::move(*minor);
  version.patch = std::move(*patch);

  // Everything up to the first '+' is pre-release, so a hyphen after it belongs to build:
  // "1.0.0+a-b" has no pre-release. Text after the patch must start with '-' or '+', so "1.2.3x"
  // is refused.
  const std::size_t plus = rest.find('+');
  std::string_view pre = rest.substr(0, plus);
  if (!pre.empty()) {
    if (pre.front() != '-') return std::nullopt;
    pre.remove_prefix(1);
    auto identifiers = take_identifiers(pre, true);
    if (!identifiers) return std::nullopt;
    version.prerelease = std::move(*identifiers);
  }
  if (plus != std::string_view::npos) {
    const std::string_view build = rest.substr(plus + 1);
    // Build is validated, then kept as raw text because it is never compared. "1.2.3+" fails on
    // its empty identifier.
    if (!take_identifiers(build, false)) return std::nullopt;
    version.build = std::string(build);
  }
  return version;
}

std::strong_ordering compare_versions(const SemanticVersion& a, const SemanticVersion& b) {
  if (const auto c = compare_numbers(a.major, b.major); std::is_neq(c)) return c;
  if (const auto c = compare_numbers(a.minor, b.minor); std::is_neq(c)) return c;
  if (const auto c = compare_numbers(a.patch, b.patch); std::is_neq(c)) return c;
  // Applies only when exactly one side has a pre-release: "1.0.0-rc.1" is less than "1.0.0".
  if (a.prerelease.empty() != b.prerelease.empty()) {
    // A release follows its pre-releases.
    return a.prerelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const std::size_t common = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto c = compare_identifiers(a.prerelease[i], b.prerelease[i]); std::is_neq(c))
      return c;
  }
  // When all shared identifiers are equal, the longer list wins, so "1.0.0-alpha" <
  // "1.0.0-alpha.1". Two plain releases with the same numbers compare equal, whatever their build.
  return a.prerelease.size() <=> b.prerelease.size();
}

}  // namespace hallwerk
