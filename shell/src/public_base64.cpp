#include "public_base64.h"

namespace hallwerk {
namespace {

constexpr int invalid_symbol = -1;

constexpr int symbol_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return invalid_symbol;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> public_base64(std::string_view text) {
  if (text.empty() || text.size() > public_base64_max_length || text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t start = 0; start < text.size(); start += 4) {
    const bool last_group = start + 4 == text.size();
    const std::string_view group = text.substr(start, 4);
    // Padding only at the end of the last group: "xx==" or "xxx=".
    std::size_t padding = 0;
    if (last_group && group[3] == '=') padding = group[2] == '=' ? 2 : 1;
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4 - padding; ++i) {
      const int value = symbol_value(group[i]);
      if (value == invalid_symbol) return std::nullopt;
      bits = (bits << 6U) | static_cast<std::uint32_t>(value);
    }
    switch (padding) {
      case 0:
        out.push_back(static_cast<std::uint8_t>(bits >> 16U));
        out.push_back(static_cast<std::uint8_t>(bits >> 8U));
        out.push_back(static_cast<std::uint8_t>(bits));
        break;
      case 1:  // 18 bits: two bytes, the last two bits must be zero.
        if ((bits & 0x3U) != 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(bits >> 10U));
        out.push_back(static_cast<std::uint8_t>(bits >> 2U));
        break;
      default:  // 12 bits: one byte, the last four bits must be zero.
        if ((bits & 0xFU) != 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(bits >> 4U));
        break;
    }
  }
  return out;
}

}  // namespace hallwerk
