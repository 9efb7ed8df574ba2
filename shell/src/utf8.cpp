/*
 * Checks that bytes are well-formed UTF-8, one sequence at a time, by choosing the length and the
 * second-byte range from the lead byte.
 */
#include "utf8.h"

namespace hallwerk {

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    std::size_t length = 0;
    std::uint8_t low = 0x80;  // bounds of the second byte (RFC 3629 table)
    std::uint8_t high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 needs at least A0 to refuse overlong forms; ED stops at 9F to refuse surrogates.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      // F0 needs at least 90 against overlong forms; F4 stops at 8F, ending at U+10FFFF.
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the input fails.
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const std::uint8_t next = bytes[i + k];
      const std::uint8_t lo = k == 1 ? low : std::uint8_t{0x80};
      const std::uint8_t hi = k == 1 ? high : std::uint8_t{0xBF};
      if (next < lo || next > hi) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace hallwerk
