// Serving the embedded assets to the window: lookup with fallbacks,
// decompression, MIME type by extension and, for HTML, the content security
// policy extended by the table's script hashes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset_table.h"

namespace hallwerk {

struct ServedAsset {
  std::string key;  // the table entry that answered
  std::string content_type;
  std::optional<std::string> content_security_policy;  // HTML answers only
  std::vector<std::uint8_t> body;
};

// Nothing when no entry answers or a stored body does not decompress to its
// recorded size.
std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view policy,
                                       std::string_view path);

// The policy sent with one HTML page: the configured policy followed by a
// script-src of 'self', the script hashes and the page's inline script hashes.
std::string page_content_security_policy(const AssetTable& table, std::string_view policy,
                                         std::string_view page_key);

std::string_view mime_type_for(std::string_view key);

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stored,
                                                           std::size_t served_size);

}  // namespace hallwerk
