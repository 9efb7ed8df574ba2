// Fuzzes the version texts an update server offers and their order: up to
// three lines are parsed; whatever is accepted matches the page's version
// rule, and the order is a strict weak order (antisymmetric, transitive,
// blind to build metadata).
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "update/semver.h"

namespace {

using hallwerk::compare_versions;

std::strong_ordering reversed(std::strong_ordering order) { return 0 <=> order; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::regex page_rule(
      R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-[0-9A-Za-z]+(?:[.-][0-9A-Za-z]+)*)?(?:\+[0-9A-Za-z]+(?:[.-][0-9A-Za-z]+)*)?$)");
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<hallwerk::SemanticVersion> versions;
  std::size_t start = 0;
  for (int line = 0; line < 3 && start <= text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view candidate = text.substr(start, end - start);
    if (const auto version = hallwerk::parse_version_text(candidate)) {
      if (candidate.size() > hallwerk::max_version_text_length ||
          !std::regex_match(candidate.begin(), candidate.end(), page_rule)) {
        std::abort();
      }
      versions.push_back(*version);
    }
    start = end + 1;
  }

  for (const auto& a : versions) {
    if (compare_versions(a, a) != std::strong_ordering::equal) std::abort();
    auto bare = a;
    bare.build = "other";
    if (compare_versions(a, bare) != std::strong_ordering::equal) std::abort();
    for (const auto& b : versions) {
      if (compare_versions(a, b) != reversed(compare_versions(b, a))) std::abort();
      for (const auto& c : versions) {
        if (compare_versions(a, b) < 0 && compare_versions(b, c) < 0 &&
            !(compare_versions(a, c) < 0)) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
