/*
 * Hashes the bytes with libsodium's SHA-256 and Base64-encodes the digest in the standard padded
 * alphabet. The result is wrapped in the quoted form of a CSP hash source. The text overload views
 * the characters as bytes, so equal bytes give equal results.
 */
#include "csp_hash.h"

#include <sodium.h>

#include <array>

namespace hallwerk {

std::string csp_sha256_source(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  std::array<char,
             sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)>
      encoded{};
  sodium_bin2base64(encoded.data(), encoded.size(), digest.data(), digest.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(encoded.data()) + "'";
}

std::string csp_sha256_source(std::string_view text) {
  return csp_sha256_source(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace hallwerk
