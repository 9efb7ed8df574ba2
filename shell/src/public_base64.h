// The strict Base64 decoder of the release-configuration guard: standard
// alphabet, mandatory padding, canonical last group, 1 to 1024 characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace hallwerk {

inline constexpr std::size_t public_base64_max_length = 1024;

// The decoded bytes, or nothing when the text is not strict canonical Base64.
std::optional<std::vector<std::uint8_t>> public_base64(std::string_view text);

}  // namespace hallwerk
