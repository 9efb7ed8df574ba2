/*
 * Tests public_base64, a strict decoder that accepts only standard-alphabet Base64 with required
 * padding, zero unused bits and at most 1024 characters. A table of named cases covers lengths,
 * padding placement, the alphabet and stray bytes. Further tests check the length limit, round
 * trips through the test encoder, and every possible last symbol before padding.
 */
#include "public_base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "test_support.h"

namespace hallwerk {
namespace {

using testing::as_text;
using testing::base64;

// One decoding case. No bytes means the text must be refused.
struct DecodeCase {
  std::string name;
  std::string text;
  std::optional<std::string> bytes;
};

// Names the case in failure messages.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class PublicBase64Decode : public ::testing::TestWithParam<DecodeCase> {};

// Refused texts must answer no value at all, not empty bytes.
TEST_P(PublicBase64Decode, DecodesOnlyStrictCanonicalBase64) {
  const auto& param = GetParam();
  const auto decoded = public_base64(param.text);
  if (!param.bytes) {
    EXPECT_FALSE(decoded.has_value());
  } else {
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(as_text(*decoded), *param.bytes);
  }
}

// The table refuses lengths that are not a multiple of four, and padding with non-zero unused
// bits. It also refuses padding anywhere but the end of the last group, URL-safe symbols, and any
// whitespace, NUL or non-ASCII byte. Empty text is refused too, so no input decodes to zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, PublicBase64Decode,
    ::testing::Values(DecodeCase{"empty", "", std::nullopt},
                      DecodeCase{"length_two", "QQ", std::nullopt},
                      DecodeCase{"length_five", "QUJDR", std::nullopt},
                      DecodeCase{"one_byte", "QQ==", "A"}, DecodeCase{"two_bytes", "QUI=", "AB"},
                      DecodeCase{"three_bytes", "QUJD", "ABC"},
                      DecodeCase{"four_bytes", "QUJDRA==", "ABCD"},
                      DecodeCase{"zeros", "AAAA", std::string(3, '\0')},
                      DecodeCase{"all_ones", "////", std::string(3, '\xff')},
                      DecodeCase{"plus_and_slash", "+/+/", "\xfb\xff\xbf"},
                      DecodeCase{"two_pads_nonzero_bits", "QR==", std::nullopt},
                      DecodeCase{"two_pads_lowest_bit", "QB==", std::nullopt},
                      DecodeCase{"one_pad_nonzero_bits", "QUJ=", std::nullopt},
                      DecodeCase{"one_pad_lowest_bit", "QUF=", std::nullopt},
                      DecodeCase{"three_pads", "Q===", std::nullopt},
                      DecodeCase{"four_pads", "====", std::nullopt},
                      DecodeCase{"pad_third_only", "QU=J", std::nullopt},
                      DecodeCase{"pad_first", "=QUJ", std::nullopt},
                      DecodeCase{"pad_in_first_group", "QQ==QUJD", std::nullopt},
                      DecodeCase{"pad_in_middle_group", "QUJDQQ==QUJD", std::nullopt},
                      DecodeCase{"url_safe_minus", "QUJ-", std::nullopt},
                      DecodeCase{"url_safe_underscore", "QUJ_", std::nullopt},
                      DecodeCase{"line_feed", "QUJD\nQUJD", std::nullopt},
                      DecodeCase{"trailing_line_feed", "QUJDQUJ\n", std::nullopt},
                      DecodeCase{"space", "QU D", std::nullopt},
                      DecodeCase{"nul", std::string("QU\0D", 4), std::nullopt},
                      DecodeCase{"high_byte", "QU\xc3\xa4", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(PublicBase64, AcceptsUpTo1024Characters) {
  // 768 bytes are 256 groups of three and encode to exactly 1024 characters, the largest length
  // accepted.
  const std::string bytes_768(768, 'x');
  const std::string text_1024 = base64(bytes_768);
  ASSERT_EQ(text_1024.size(), 1024U);
  const auto decoded = public_base64(text_1024);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(as_text(*decoded), bytes_768);

  // 771 bytes need 257 groups, which is 1028 characters and one group over the limit.
  const std::string text_1028 = base64(std::string(771, 'x'));
  ASSERT_EQ(text_1028.size(), 1028U);
  EXPECT_FALSE(public_base64(text_1028).has_value());
  // 1025 characters break both the limit and the multiple-of-four rule.
  EXPECT_FALSE(public_base64(text_1024 + "=").has_value());
}

TEST(PublicBase64, RoundTripsEveryLengthAndPaddingPosition) {
  // A fixed seed gives the same bytes on every run.
  std::mt19937 random(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp): reproducible inputs
  std::uniform_int_distribution<int> byte(0, 255);
  // Lengths 1 to 768 cover all three remainders modulo three, so every padding form is tested, up
  // to the 1024-character limit. Length 0 is left out because empty text is refused.
  for (std::size_t length = 1; length <= 768; ++length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    const std::string text = base64(bytes);
    const auto decoded = public_base64(text);
    ASSERT_TRUE(decoded.has_value()) << "length " << length;
    EXPECT_EQ(as_text(*decoded), bytes) << "length " << length;
  }
}

TEST(PublicBase64, RefusesEveryNonCanonicalLastSymbol) {
  // For one byte, 16 encodings of the second symbol share the same value;
  // only the one with zero low bits is canonical. Likewise four for two bytes.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  int accepted_one = 0;
  int accepted_two = 0;
  for (const char c : alphabet) {
    if (public_base64(std::string("Q") + c + "==")) ++accepted_one;
    if (public_base64(std::string("QU") + c + "=")) ++accepted_two;
  }
  // Of the 64 symbols, four have a value whose low four bits are zero and can end a one-byte
  // group. Sixteen have two zero low bits and can end a two-byte group.
  EXPECT_EQ(accepted_one, 4);
  EXPECT_EQ(accepted_two, 16);
}

}  // namespace
}  // namespace hallwerk
