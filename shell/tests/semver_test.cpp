/*
 * Checks the version-text parser and version ordering. Valid texts must parse and malformed ones
 * must not, with a length limit sitting between 96 and 97 characters. Every ordered pair in an
 * ascending list must compare less in one direction and greater in the other, and build metadata
 * must not change the ordering.
 */
#include "update/semver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hallwerk {
namespace {

TEST(VersionText, AcceptsWhatThePageAcceptsAndSemanticVersionsAllow) {
  // The 23-digit major version shows that a component is accepted even when it is wider than any
  // built-in integer. The last entry is 6 + 90 = 96 characters long, the longest text the refusal
  // test allows.
  for (const std::string& text :
       std::vector<std::string>{"0.0.0", "0.1.7", "10.20.30", "1.0.0-alpha", "1.0.0-alpha.1",
                                "1.0.0-x-y.7", "1.0.0-rc.1+build.5", "1.0.0+20240101",
                                "1.0.0+exp.sha-5114f85", "99999999999999999999999.0.0", "1.2.3-0",
                                std::string("1.0.0-") + std::string(90, 'a')}) {
    // Streaming the text makes a failing case name its input.
    EXPECT_TRUE(parse_version_text(text).has_value()) << text;
  }
}

TEST(VersionText, RefusesEverythingElse) {
  // Each entry breaks exactly one rule, so a refusal can't come from a second defect in the same
  // text.
  for (const std::string& text : std::vector<std::string>{
           "",
           "1",
           "1.2",
           "1.2.3.4",
           "01.2.3",  // leading zero
           "1.02.3",
           "1.2.03",
           "v1.2.3",
           " 1.2.3",
           "1.2.3 ",
           "1.2.3-",      // empty pre-release
           "1.2.3+",      // empty build
           "1.2.3-a..b",  // empty identifier
           "1.2.3-01",    // numeric pre-release with leading zero
           "1.2.3--a",    // identifier starting with a hyphen
           "1.2.3-a-",    // identifier ending with a hyphen
           "1.2.3-a--b",  // hyphens the page does not accept
           "1.2.3-a_b",
           "1.2.3+a+b",
           "-1.2.3",
           "1.2.3-é",
           std::string("1.0.0-") + std::string(91, 'a'),  // 97 characters
       }) {
    // The final entry is one character longer than the longest accepted text, so together the two
    // tests pin the limit at 96.
    EXPECT_FALSE(parse_version_text(text).has_value()) << text;
  }
}

// Each list is in ascending precedence.
TEST(VersionOrder, FollowsSemanticVersionPrecedence) {
  // Among these, beta.2 precedes beta.11, so numeric identifiers compare as numbers and not as
  // text. 0.1.7-rc.1 precedes 0.1.7, so a pre-release ranks below its release, and 0.1.8 precedes
  // 0.1.10.
  const std::vector<std::string> ascending{
      "0.1.6",      "0.1.7-alpha",  "0.1.7-alpha.1", "0.1.7-alpha.beta",
      "0.1.7-beta", "0.1.7-beta.2", "0.1.7-beta.11", "0.1.7-rc.1",
      "0.1.7",      "0.1.8",        "0.1.10",        "0.2.0",
      "1.0.0",      "2.0.0",        "10.0.0",        "99999999999999999999999.0.0"};
  // For n entries this makes n self-comparisons and n(n-1)/2 pairs, each checked in both
  // directions.
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    const auto a = parse_version_text(ascending[i]);
    ASSERT_TRUE(a) << ascending[i];
    EXPECT_EQ(compare_versions(*a, *a), std::strong_ordering::equal) << ascending[i];
    for (std::size_t j = i + 1; j < ascending.size(); ++j) {
      const auto b = parse_version_text(ascending[j]);
      ASSERT_TRUE(b) << ascending[j];
      EXPECT_EQ(compare_versions(*a, *b), std::strong_ordering::less)
          << ascending[i] << " < " << ascending[j];
      EXPECT_EQ(compare_versions(*b, *a), std::strong_ordering::greater)
          << ascending[j] << " > " << ascending[i];
    }
  }
}

TEST(VersionOrder, IgnoresBuildMetadata) {
  // These differ only after the '+', and one has no build part at all.
  const auto a = parse_version_text("0.1.8+build.1");
  const auto b = parse_version_text("0.1.8+build.2");
  const auto c = parse_version_text("0.1.8");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(compare_versions(*a, *b), std::strong_ordering::equal);
  EXPECT_EQ(compare_versions(*a, *c), std::strong_ordering::equal);
}

}  // namespace
}  // namespace hallwerk
