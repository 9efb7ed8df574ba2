/*
 * Helpers for tests that need compressed asset bodies and Base64 text. The owned asset table
 * stores each body Brotli-compressed along with its uncompressed size, and keeps the compressed
 * bytes alive in the object, which its table entries are built from.
 */
#include "test_support.h"

#include <brotli/encode.h>
#include <sodium.h>

#include <stdexcept>

namespace hallwerk::testing {

std::vector<std::uint8_t> brotli(std::string_view body) {
  // The 16 extra bytes are headroom over the library's worst-case bound, and size is passed in as
  // the capacity and comes back as the bytes written.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(body.size()) + 16);
  std::size_t size = out.size();
  if (BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                            body.size(), reinterpret_cast<const std::uint8_t*>(body.data()), &size,
                            out.data()) == BROTLI_FALSE) {
    throw std::runtime_error("brotli failed");
  }
  out.resize(size);
  return out;
}

std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The libsodium length counts a NUL terminator, which isn't part of the text.
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void OwnedAssetTable::add(const std::string& key, std::string_view body) {
  // The served size is the uncompressed length, so the table records what a reader receives after
  // decompression.
  add_raw(key, brotli(body), body.size());
}

void OwnedAssetTable::add_raw(const std::string& key, std::vector<std::uint8_t> stored,
                              std::size_t served_size) {
  // Each body is appended and never removed, so replacing a key with insert_or_assign leaves the
  // older bytes stored as well.
  const auto& kept = bodies_.emplace_back(std::move(stored));
  table.assets.insert_or_assign(key, StoredAsset{kept, served_size});
}

}  // namespace hallwerk::testing
