// The embedded asset table: path keys to brotli-compressed bodies, with the
// hash sources of every script and of each HTML page's inline code.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hallwerk {

struct StoredAsset {
  std::span<const std::uint8_t> brotli;  // the stored body
  std::size_t served_size = 0;           // length after decompression
};

enum class HashKind { script, style };

struct CspHash {
  HashKind kind = HashKind::script;
  std::string source;  // 'sha256-...'
};

struct AssetTable {
  // Keys are absolute paths beginning with "/".
  std::map<std::string, StoredAsset, std::less<>> assets;
  // One entry per script asset: the hash of its served bytes.
  std::vector<CspHash> script_hashes;
  // Per HTML page: the hashes of its inline scripts and styles.
  std::map<std::string, std::vector<CspHash>, std::less<>> page_hashes;
};

struct AssetMatch {
  std::string_view key;
  const StoredAsset* asset = nullptr;
};

inline constexpr std::string_view entry_page_key = "/index.html";

// The asset for a request path: the path itself, then the path with ".html",
// then the path with "/index.html", then the entry page. Nothing only when the
// table has no entry page either.
std::optional<AssetMatch> find_asset(const AssetTable& table, std::string_view path);

// The table of this build, generated from the built UI.
AssetTable embedded_asset_table();

}  // namespace hallwerk
