/*
 * Parses minisign public keys and signature files into fixed-size byte arrays, and checks a
 * signature against given content. Both parsers split the text with lines_of and decode each
 * payload line with public_base64. They check the exact decoded length before copying fields at
 * fixed offsets, so copy_into never reads past the decoded bytes. verify_minisign checks the
 * algorithm and key id, hashes the content with BLAKE2b and verifies the Ed25519 signature over
 * that hash. It then verifies the global signature over the signature bytes followed by the
 * trusted comment.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

#include "public_base64.h"

namespace hallwerk {
namespace {

constexpr std::string_view key_comment_prefix = "untrusted comment: minisign public key";
constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";
// The public key line carries the same two bytes as the legacy signature form; only signatures are
// told apart by 'Ed' versus 'ED'.
constexpr std::array<std::uint8_t, 2> key_algorithm{'E', 'd'};
constexpr std::array<std::uint8_t, 2> prehashed_algorithm{'E', 'D'};
constexpr std::array<std::uint8_t, 2> legacy_algorithm{'E', 'd'};

// Lines separated by line feeds; one final line feed is allowed, a carriage
// return before a line feed is dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
  // Dropping one final line feed keeps a trailing newline from adding an empty line: "a\nb\n"
  // gives two lines, but "a\nb\n\n" gives three, the last one empty, which the exact line counts
  // below refuse.
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    // find answers npos once no line feed follows; min turns that into the text's end, so the last
    // line is taken and the loop returns. Empty text yields one empty line.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == text.size()) return lines;
    start = end + 1;
  }
}

template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& out, const std::vector<std::uint8_t>& bytes,
               std::size_t offset) {
  // Each call follows an exact size check, so offset + N always fits: the 42-byte key line holds
  // the id at 2..9 and the key at 10..41.
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
}

bool sodium_ready() {
  // Idempotent and thread-safe; fails only without a random source.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::optional<MinisignPublicKey> parse_public_key_setting(std::string_view setting) {
  // The setting is Base64 of the whole key file; its decoded text is split into lines, and the key
  // line is decoded a second time.
  const auto file = public_base64(setting);
  if (!file) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  const auto lines = lines_of(text);
  if (lines.size() != 2 || !lines[0].starts_with(key_comment_prefix)) return std::nullopt;
  const auto key_line = public_base64(lines[1]);
  // 2 algorithm bytes, 8 key id bytes and 32 Ed25519 public key bytes.
  constexpr std::size_t key_size = 2 + 8 + 32;
  if (!key_line || key_line->size() != key_size ||
      !std::equal(key_algorithm.begin(), key_algorithm.end(), key_line->begin())) {
    return std::nullopt;
  }
  MinisignPublicKey key;
  copy_into(key.key_id, *key_line, 2);
  copy_into(key.key, *key_line, 10);
  return key;
}

std::optional<MinisignSignature> parse_signature_file(std::string_view text) {
  const auto lines = lines_of(text);
  // Exactly four lines. The untrusted comment is checked only for its prefix and is never kept,
  // since neither signature covers it.
  if (lines.size() != 4 || !lines[0].starts_with(untrusted_prefix) ||
      !lines[2].starts_with(trusted_prefix)) {
    return std::nullopt;
  }
  const auto signature_line = public_base64(lines[1]);
  const auto global_line = public_base64(lines[3]);
  // 74 bytes: algorithm, key id and the 64-byte signature; the global signature line is a bare 64
  // bytes.
  constexpr std::size_t signature_size = 2 + 8 + 64;
  if (!signature_line || signature_line->size() != signature_size || !global_line ||
      global_line->size() != 64) {
    return std::nullopt;
  }
  MinisignSignature signature;
  copy_into(signature.algorithm, *signature_line, 0);
  copy_into(signature.key_id, *signature_line, 2);
  copy_into(signature.signature, *signature_line, 10);
  // Only the text after the prefix is kept, and that is what the global signature is checked
  // against.
  signature.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
  copy_into(signature.global_signature, *global_line, 0);
  return signature;
}

std::variant<std::string, MinisignFailure> verify_minisign(const MinisignPublicKey& key,
                                                           const MinisignSignature& signature,
                                                           std::span<const std::uint8_t> content) {
  // The algorithm is judged before the key id, so a legacy signature made by another key reports
  // legacy_algorithm.
  if (signature.algorithm == legacy_algorithm) return MinisignFailure::legacy_algorithm;
  if (signature.algorithm != prehashed_algorithm) return MinisignFailure::unknown_algorithm;
  if (signature.key_id != key.key_id) return MinisignFailure::other_key;
  // If libsodium could not set itself up, every signature is refused as content_mismatch.
  if (!sodium_ready()) return MinisignFailure::content_mismatch;

  // The unkeyed BLAKE2b digest at crypto_generichash_BYTES_MAX (64 bytes) is what the prehashed
  // form signs.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash(hash.data(), hash.size(), content.data(), content.size(), nullptr, 0);
  if (crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(),
                                  key.key.data()) != 0) {
    return MinisignFailure::content_mismatch;
  }

  // The global signature binds the trusted comment to this signature.
  std::vector<std::uint8_t> global_message(signature.signature.begin(), signature.signature.end());
  // The 64 signature bytes followed directly by the comment bytes, with no separator between them.
  global_message.insert(global_message.end(), signature.trusted_comment.begin(),
                        signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global_message.data(),
                                  global_message.size(), key.key.data()) != 0) {
    return MinisignFailure::comment_mismatch;
  }
  // The comment is returned only after both checks pass; its content is not inspected here.
  return signature.trusted_comment;
}

}  // namespace hallwerk
