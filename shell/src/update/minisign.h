// minisign signatures: the public key setting, signature files and their
// verification (Ed25519 over the BLAKE2b-512 hash of the content, and the
// global signature over signature and trusted comment). The only module that
// uses libsodium for updates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace hallwerk {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// The update signing key setting: standard Base64 of the whole public key
// file (an "untrusted comment: minisign public key" line and the key line).
std::optional<MinisignPublicKey> parse_public_key_setting(std::string_view setting);

struct MinisignSignature {
  std::array<std::uint8_t, 2> algorithm{};
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// A signature file as minisign writes it: untrusted comment, signature line,
// trusted comment, global signature (a final line feed is optional).
std::optional<MinisignSignature> parse_signature_file(std::string_view text);

enum class MinisignFailure {
  legacy_algorithm,  // "Ed": the content itself was signed, not its hash
  unknown_algorithm,
  other_key,         // the key id is not the configured key's
  content_mismatch,  // the signature does not cover this content
  comment_mismatch,  // the trusted comment was altered
};

// The verified trusted comment, or why the signature is refused.
std::variant<std::string, MinisignFailure> verify_minisign(const MinisignPublicKey& key,
                                                           const MinisignSignature& signature,
                                                           std::span<const std::uint8_t> content);

}  // namespace hallwerk
