/*
 * Turns a request path into a served asset. find_asset picks a table entry, brotli_decompress
 * restores its body to the recorded size, mime_type_for picks the type from the key's extension,
 * and HTML answers also get a per-page content security policy. A failed lookup or decompression
 * gives no answer rather than a partial body.
 */
#include "asset_serving.h"

#include <brotli/decode.h>

#include <array>
#include <utility>

namespace hallwerk {
namespace {

// The text after the last dot of the key's final segment, or empty when that segment has no dot:
// "/app.min.js" gives "js", while "/a.b/c" gives empty because its dot lies before the last slash.
std::string_view extension_of(std::string_view key) {
  const std::size_t slash = key.rfind('/');
  const std::size_t dot = key.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return key.substr(dot + 1);
}

}  // namespace

std::string_view mime_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> types{{
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/x-icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"txt", "text/plain; charset=utf-8"},
      {"wasm", "application/wasm"},
  }};
  const std::string_view extension = extension_of(key);
  for (const auto& [name, type] : types) {
    if (name == extension) return type;
  }
  return "application/octet-stream";
}

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stored,
                                                           std::size_t served_size) {
  // One spare byte: the decoder then reports a body longer than recorded
  // instead of truncating it silently, and an empty body has a buffer.
  std::vector<std::uint8_t> body(served_size + 1);
  // decoded_size goes in as the buffer's capacity and comes back as the number of bytes written.
  std::size_t decoded_size = body.size();
  const BrotliDecoderResult result =
      BrotliDecoderDecompress(stored.size(), stored.data(), &decoded_size, body.data());
  // Example: served_size 10 gives an 11-byte buffer. A stream that decodes to 11 bytes succeeds
  // but is refused on size, and one that needs more room than that does not succeed at all.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != served_size) return std::nullopt;
  body.resize(served_size);
  return body;
}

std::string page_content_security_policy(const AssetTable& table, std::string_view policy,
                                         std::string_view page_key) {
  std::string out(policy);
  out += "; script-src 'self'";
  // Every script asset's hash is allowed on every page, not only the scripts that page loads.
  for (const auto& hash : table.script_hashes) {
    out += ' ';
    out += hash.source;
  }
  // Inline style hashes stay out: a hash in style-src would switch off the
  // policy's 'unsafe-inline' for styles.
  if (const auto page = table.page_hashes.find(page_key); page != table.page_hashes.end()) {
    for (const auto& hash : page->second) {
      // Only this page's script-kind hashes join. A page with no entry in page_hashes gets just
      // 'self' and the table-wide script hashes.
      if (hash.kind != HashKind::script) continue;
      out += ' ';
      out += hash.source;
    }
  }
  return out;
}

std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view policy,
                                       std::string_view path) {
  const auto match = find_asset(table, path);
  if (!match) return std::nullopt;
  auto body = brotli_decompress(match->asset->brotli, match->asset->served_size);
  if (!body) return std::nullopt;
  ServedAsset served;
  served.key = std::string(match->key);
  served.content_type = std::string(mime_type_for(match->key));
  // The extension comes from the matched key, not from the request. A request for "/x.js" that
  // falls back to the entry page is therefore served as HTML with the policy.
  if (extension_of(match->key) == "html") {
    served.content_security_policy = page_content_security_policy(table, policy, match->key);
  }
  served.body = std::move(*body);
  return served;
}

}  // namespace hallwerk
