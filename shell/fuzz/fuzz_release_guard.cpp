// Fuzzes the strict Base64 decoder (anything it accepts must re-encode to the
// same text) and the guard's entry for configuration text (any input, no
// crash, no undefined behaviour).
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "public_base64.h"
#include "release_guard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto decoded = hallwerk::public_base64(text)) {
    std::string encoded(sodium_base64_ENCODED_LEN(decoded->size(), sodium_base64_VARIANT_ORIGINAL),
                        '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), decoded->data(), decoded->size(),
                      sodium_base64_VARIANT_ORIGINAL);
    encoded.pop_back();
    if (encoded != text) std::abort();  // accepted a non-canonical or foreign form
  }

  static_cast<void>(hallwerk::release_configuration_text_passes(text));
  return 0;
}
