/*
 * Tests the minisign reader and verifier against signatures made by the real minisign program. Two
 * key pairs are generated once per test program and kept in one static SigningKeys. Minisign::sign
 * writes the content into that directory and signs it, and Minisign::verify parses the signature
 * file and checks it against the main key. Each refusal case builds its altered signature file
 * inside a callable, so signing happens only while the test runs. The line helpers split, rejoin
 * and re-encode the file so that single bytes can change while the file still parses.
 */
#include "update/minisign.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "public_base64.h"
#include "test_support.h"
#include "update_test_support.h"

namespace hallwerk {
namespace {

using testing::base64;
using testing::MinisignKeys;
using testing::TempDir;
using testing::write_file;

// Splits at each LF and keeps empty lines between two LFs, but drops the empty piece after a final
// LF. A last line without an LF is kept, so "a\nb" and "a\nb\n" both give {"a", "b"}. CRs stay
// inside the lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Ends every line with an LF, so joining the split of "a\nb" gives "a\nb\n". An empty last element
// therefore adds a blank line, which the five-line malformed case uses.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Changes the decoded bytes of one Base64 line of a signature file.
std::string with_line_bytes(const std::string& file, std::size_t index,
                            const std::function<void(std::vector<std::uint8_t>&)>& change) {
  // The line is decoded by the code under test and re-encoded by the test encoder. The result
  // stays canonical Base64 of the same length, so parsing still succeeds and only the verifier
  // sees the changed bytes.
  auto lines = split_lines(file);
  auto bytes = public_base64(lines.at(index));
  change(*bytes);
  lines.at(index) = base64(std::string(bytes->begin(), bytes->end()));
  return join_lines(lines);
}

// A view into the string's own storage, valid only while that string lives unchanged.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Keys made once per test program by the real minisign.
struct SigningKeys {
  // Declared first because both key pairs are made under its path, and members are built in
  // declaration order.
  TempDir dir;
  MinisignKeys keys{dir.path() / "keys"};
  MinisignKeys other{dir.path() / "other"};
};

// Built on first use and then shared by every test, so minisign generates keys only once per test
// program.
const SigningKeys& signing_keys() {
  static const SigningKeys keys;
  return keys;
}

// Shared with the refusal table, whose cases sign while they run.
class Minisign : public ::testing::Test {
 public:
  // Signs the content with the given key and answers the signature file.
  static std::string sign(const std::string& content, const std::string& comment,
                          bool legacy = false, const MinisignKeys* keys = nullptr) {
    // Every call rewrites the one content file in the shared directory before signing it. A null
    // keys pointer selects the main key pair.
    const auto file = signing_keys().dir.path() / "content";
    write_file(file, content);
    return (keys != nullptr ? *keys : signing_keys().keys).sign(file, comment, legacy);
  }

  // Verification always uses the main key pair, so signatures from the other pair must fail on the
  // key id or on the signature.
  static MinisignPublicKey key() {
    return *parse_public_key_setting(signing_keys().keys.setting());
  }

  static std::variant<std::string, MinisignFailure> verify(const std::string& signature_file,
                                                           const std::string& content) {
    // A file that does not parse fails the test here. The failure value returned afterwards only
    // lets the caller's own checks run.
    const auto signature = parse_signature_file(signature_file);
    EXPECT_TRUE(signature.has_value()) << signature_file;
    if (!signature) return MinisignFailure::unknown_algorithm;
    return verify_minisign(key(), *signature, bytes_of(content));
  }
};

const std::string content = "the program, version 0.1.8\n";
const std::string comment = "hallwerk-update package product=hallwerk-desktop version=0.1.8";

// A signature names its key by id, so the setting's id must equal the signature's and differ from
// the other pair's.
TEST_F(Minisign, ReadsTheKeySettingAndItsKeyId) {
  const auto parsed = parse_public_key_setting(signing_keys().keys.setting());
  ASSERT_TRUE(parsed.has_value());
  const auto signature = parse_signature_file(sign(content, comment));
  ASSERT_TRUE(signature.has_value());
  EXPECT_EQ(parsed->key_id, signature->key_id);
  EXPECT_NE(parsed->key_id, parse_public_key_setting(signing_keys().other.setting())->key_id);
}

TEST_F(Minisign, RefusesMalformedKeySettings) {
  // The second line (index 1) of the public key file is its Base64 key line. Each setting below is
  // Base64 of a whole key file text with one part broken.
  const std::string file = testing::read_file(signing_keys().dir.path() / "keys" / "update.pub");
  const auto key_line = split_lines(file).at(1);
  for (const std::string& setting : {
           std::string(),
           std::string("not base64!"),
           base64(key_line),                                          // no comment line
           base64("untrusted comment: something else\n" + key_line),  // wrong comment
           base64(file + "\n"),                                       // three lines
           base64("untrusted comment: minisign public key\n" + key_line.substr(4)),
       }) {
    // The last case keeps the expected comment but drops the key line's first four symbols, three
    // bytes, so only the key line can make it fail.
    EXPECT_FALSE(parse_public_key_setting(setting).has_value()) << setting;
  }
}

TEST_F(Minisign, VerifiesARealSignatureAndAnswersItsTrustedComment) {
  // Success answers the trusted comment text, which here is the comment passed to sign.
  const auto outcome = verify(sign(content, comment), content);
  ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
  EXPECT_EQ(std::get<std::string>(outcome), comment);
}

TEST_F(Minisign, AcceptsCarriageReturnsAndAMissingFinalLineFeed) {
  const auto lines = split_lines(sign(content, comment));
  std::string crlf;
  // Every line ends in CR LF, so the reader has to strip each CR before decoding.
  for (const auto& line : lines) crlf += line + "\r\n";
  EXPECT_TRUE(std::holds_alternative<std::string>(verify(crlf, content)));
  std::string bare = join_lines(lines);
  // Removes only the final LF, which leaves the last line unterminated.
  bare.pop_back();
  EXPECT_TRUE(std::holds_alternative<std::string>(verify(bare, content)));
}

// One row of the refusal table. The expected failure names which check the altered file has to
// trip.
struct RefusalCase {
  std::string name;
  // Makes the signature file and the content that is checked.
  std::function<std::pair<std::string, std::string>()> make;
  MinisignFailure failure;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class MinisignRefusal : public Minisign, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MinisignRefusal, Refuses) {
  // The case builds its signature file and content only now, after the key pairs exist.
  const auto [signature, checked] = GetParam().make();
  const auto outcome = verify(signature, checked);
  ASSERT_TRUE(std::holds_alternative<MinisignFailure>(outcome));
  EXPECT_EQ(std::get<MinisignFailure>(outcome), GetParam().failure);
}

std::string flipped(std::string text, std::size_t at) {
  // XOR with 1 changes only the lowest bit of one character and keeps the length.
  text.at(at) = static_cast<char>(text.at(at) ^ 0x01);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, MinisignRefusal,
    ::testing::Values(
        RefusalCase{"one_flipped_content_byte",
                    [] {
                      // Byte 4 of the checked content differs, so the signature over the content
                      // no longer matches.
                      return std::pair{Minisign::sign(content, comment), flipped(content, 4)};
                    },
                    MinisignFailure::content_mismatch},
        RefusalCase{"appended_content",
                    [] {
                      return std::pair{Minisign::sign(content, comment), content + "x"};
                    },
                    MinisignFailure::content_mismatch},
        RefusalCase{"altered_trusted_comment",
                    [] {
                      // Index 2 is the trusted comment line. The global signature covers it, so
                      // the failure is a comment mismatch, not a content one.
                      auto lines = split_lines(Minisign::sign(content, comment));
                      lines.at(2) = flipped(lines.at(2), lines.at(2).size() - 1);
                      return std::pair{join_lines(lines), content};
                    },
                    MinisignFailure::comment_mismatch},
        RefusalCase{"flipped_signature_byte",
                    [] {
                      // In the decoded signature line the first ten bytes are the algorithm tag
                      // and key id, so byte 40 lies inside the signature itself.
                      return std::pair{with_line_bytes(Minisign::sign(content, comment), 1,
                                                       [](auto& bytes) { bytes.at(40) ^= 0x01U; }),
                                       content};
                    },
                    MinisignFailure::content_mismatch},
        RefusalCase{"flipped_global_signature_byte",
                    [] {
                      // Index 3 is the global signature. Changing its byte 7 breaks the check over
                      // the signature and the trusted comment.
                      return std::pair{with_line_bytes(Minisign::sign(content, comment), 3,
                                                       [](auto& bytes) { bytes.at(7) ^= 0x01U; }),
                                       content};
                    },
                    MinisignFailure::comment_mismatch},
        RefusalCase{"legacy_Ed_signature",
                    [] {
                      // Legacy mode marks the signature with the older algorithm, which the
                      // verifier refuses with its own failure.
                      return std::pair{Minisign::sign(content, comment, true), content};
                    },
                    MinisignFailure::legacy_algorithm},
        RefusalCase{"unknown_algorithm",
                    [] {
                      // Byte 1 belongs to the two-byte algorithm tag, so setting it to X gives a
                      // tag the verifier does not know.
                      return std::pair{with_line_bytes(Minisign::sign(content, comment), 1,
                                                       [](auto& bytes) { bytes.at(1) = 'X'; }),
                                       content};
                    },
                    MinisignFailure::unknown_algorithm},
        RefusalCase{"another_key",
                    [] {
                      // The other pair's key id differs from the main key's, so the id check
                      // refuses before any signature check.
                      return std::pair{
                          Minisign::sign(content, comment, false, &signing_keys().other), content};
                    },
                    MinisignFailure::other_key},
        RefusalCase{"another_key_with_this_key_id",
                    [] {
                      // Copying the main key's id into bytes 2 onward of the other pair's
                      // signature line gets past the id check. The signature check must still
                      // fail, so a matching id alone never suffices.
                      const auto own = parse_signature_file(Minisign::sign(content, comment));
                      return std::pair{
                          with_line_bytes(
                              Minisign::sign(content, comment, false, &signing_keys().other), 1,
                              [&](auto& bytes) {
                                std::copy(own->key_id.begin(), own->key_id.end(),
                                          bytes.begin() + 2);
                              }),
                          content};
                    },
                    MinisignFailure::content_mismatch},
        RefusalCase{"wrong_key_id",
                    [] {
                      // Byte 5 lies inside the key id, so the id no longer matches the main key.
                      return std::pair{with_line_bytes(Minisign::sign(content, comment), 1,
                                                       [](auto& bytes) { bytes.at(5) ^= 0x01U; }),
                                       content};
                    },
                    MinisignFailure::other_key}),
    [](const auto& info) { return info.param.name; });

TEST_F(Minisign, RefusesMalformedSignatureFiles) {
  // Each file below is this valid signature file with one change that the parser must refuse.
  const auto lines = split_lines(sign(content, comment));
  // Copies the lines, replaces one, and joins them again with LF endings.
  const auto with = [&](std::size_t index, const std::string& line) {
    auto changed = lines;
    changed.at(index) = line;
    return join_lines(changed);
  };
  // In order, the cases are: an empty file, and only three lines. Then a fifth, empty line, and a
  // first line without the untrusted prefix. Then a third line without the trusted comment prefix,
  // and a signature line three bytes short or three bytes long. Then a short global signature, and
  // a length that is no multiple of four. Last comes a symbol outside the alphabet.
  for (const std::string& file : {
           std::string(),
           join_lines({lines[0], lines[1], lines[2]}),
           join_lines({lines[0], lines[1], lines[2], lines[3], ""}),
           with(0, "comment: " + lines[0]),
           with(2, "untrusted comment: x"),
           with(1, lines[1].substr(4)),
           with(1, lines[1] + "AAAA"),
           with(3, lines[3].substr(4)),
           with(1, lines[1] + "="),
           with(3, "*" + lines[3].substr(1)),
       }) {
    EXPECT_FALSE(parse_signature_file(file).has_value()) << file;
  }
}

}  // namespace
}  // namespace hallwerk
