/*
 * Resolves a request path to a table entry by trying fixed fallbacks in order, each one an exact
 * lookup in the sorted map.
 */
#include "asset_table.h"

namespace hallwerk {
namespace {

std::optional<AssetMatch> exact(const AssetTable& table, std::string_view key) {
  const auto found = table.assets.find(key);
  if (found == table.assets.end()) return std::nullopt;
  return AssetMatch{found->first, &found->second};
}

}  // namespace

std::optional<AssetMatch> find_asset(const AssetTable& table, std::string_view path) {
  if (auto match = exact(table, path)) return match;
  const std::string base(path);
  if (auto match = exact(table, base + ".html")) return match;
  // "/docs/" and "/docs" both name the directory's index page.
  const std::string index = base.ends_with('/') ? base + "index.html" : base + "/index.html";
  if (auto match = exact(table, index)) return match;
  // Any path that nothing else matches, such as "/missing", ends on the entry page, so unknown
  // routes serve the app's index.
  return exact(table, entry_page_key);
}

}  // namespace hallwerk
