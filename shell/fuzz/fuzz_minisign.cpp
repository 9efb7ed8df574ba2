// Fuzzes what an update server controls of a signature: the signature file
// (its parsing and its verification against a fixed key) and, through the
// same strict parsers, the public key setting. A parsed signature written
// back in minisign's form must parse to the same signature.
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "update/minisign.h"

namespace {

std::string base64(std::span<const std::uint8_t> bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

std::string written_back(const hallwerk::MinisignSignature& signature) {
  std::string line;
  line.append(signature.algorithm.begin(), signature.algorithm.end());
  line.append(signature.key_id.begin(), signature.key_id.end());
  line.append(signature.signature.begin(), signature.signature.end());
  return "untrusted comment: x\n" +
         base64({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}) +
         "\ntrusted comment: " + signature.trusted_comment + "\n" +
         base64(signature.global_signature) + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  static_cast<void>(hallwerk::parse_public_key_setting(text));

  if (const auto signature = hallwerk::parse_signature_file(text)) {
    // A trusted comment is one line: a line break in it would be a second one.
    if (signature->trusted_comment.find('\n') != std::string::npos) std::abort();
    // Written back with plain line feeds; a comment that itself ends in a
    // carriage return would lose it to the line ending, so it is left out.
    const bool plain = !signature->trusted_comment.ends_with('\r');
    const auto again = hallwerk::parse_signature_file(written_back(*signature));
    if (plain && (!again || again->algorithm != signature->algorithm ||
                  again->key_id != signature->key_id || again->signature != signature->signature ||
                  again->trusted_comment != signature->trusted_comment ||
                  again->global_signature != signature->global_signature)) {
      std::abort();
    }
    hallwerk::MinisignPublicKey key;
    key.key_id = signature->key_id;
    key.key.fill(0x42);
    const auto outcome = hallwerk::verify_minisign(key, *signature, {data, size});
    // Nothing here was signed by this key: no signature may verify.
    if (std::holds_alternative<std::string>(outcome)) std::abort();
  }
  return 0;
}
