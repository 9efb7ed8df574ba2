/*
 * Table-driven test of find_inline_code. Each case gives an HTML text and the ordered inline
 * script and style bodies it must yield, and the test compares the count, then kind and text pair
 * by pair.
 */
#include "html_inline.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace hallwerk {
namespace {

// expected holds the kind and exact body text of each inline block in document order; empty means
// no inline code at all.
struct InlineCase {
  std::string name;
  std::string html;
  std::vector<std::pair<InlineKind, std::string>> expected;
};

// Names the case in failure messages.
void PrintTo(const InlineCase& c, std::ostream* out) { *out << c.name; }

class InlineCodeScan : public ::testing::TestWithParam<InlineCase> {};

TEST_P(InlineCodeScan, FindsExactlyTheInlineCode) {
  const auto found = find_inline_code(GetParam().html);
  ASSERT_EQ(found.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].kind, GetParam().expected[i].first) << i;
    EXPECT_EQ(found[i].text, GetParam().expected[i].second) << i;
  }
}

// Short names keep the table rows readable.
constexpr auto script = InlineKind::script;
constexpr auto style = InlineKind::style;

// The cases pin the scanner's rules. A script with a src attribute is skipped, quoted or not, but
// src as a value is not. Tag names match case-insensitively and exactly, so scripted is no script.
// A quoted > does not end the tag, and comments are skipped. A body runs raw to its closing tag,
// keeping whitespace and tag-like text, while an unclosed body yields nothing. Order is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, InlineCodeScan,
    ::testing::Values(
        InlineCase{"none", R"(<script type="module" crossorigin src="/assets/a.js"></script>)", {}},
        InlineCase{"inline_script", "<script>let a = 1;</script>", {{script, "let a = 1;"}}},
        InlineCase{"whitespace_kept", "<script>\n  a();\n</script>", {{script, "\n  a();\n"}}},
        InlineCase{"style", "<style>body{color:red}</style>", {{style, "body{color:red}"}}},
        InlineCase{"upper_case", "<SCRIPT TYPE=module>x()</Script>", {{script, "x()"}}},
        InlineCase{
            "src_unquoted", "<script src=/a.js></script><script>y</script>", {{script, "y"}}},
        InlineCase{"src_in_other_attribute", "<script data-x=\"src\">z</script>", {{script, "z"}}},
        InlineCase{"gt_in_attribute", "<script data-x=\"a>b\">w</script>", {{script, "w"}}},
        InlineCase{
            "comment_skipped", "<!-- <script>no</script> --><style>s</style>", {{style, "s"}}},
        InlineCase{
            "tag_in_script_string", "<script>'<style>'; q</script>", {{script, "'<style>'; q"}}},
        InlineCase{"scripted_name_is_not_script", "<scripted>no</scripted>", {}},
        InlineCase{"order_kept",
                   "<style>a</style><script>b</script><style>c</style>",
                   {{style, "a"}, {script, "b"}, {style, "c"}}},
        InlineCase{"empty_script", "<script></script>", {{script, ""}}},
        InlineCase{"unterminated", "<script>never closed", {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace hallwerk
