// Content-security-policy hash sources: 'sha256-<Base64 of the digest>'.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hallwerk {

// The hash source for exactly these bytes, quotes included (53 characters).
std::string csp_sha256_source(std::span<const std::uint8_t> bytes);
std::string csp_sha256_source(std::string_view text);

}  // namespace hallwerk
