/*
 * Implements the origin and download rules of the window shell. A page address counts as the
 * program's own only when it is app_origin followed by a path. A blob is judged by the address
 * inside it. A suggested download name is reduced to one readable path segment.
 */
#include "window_shell.h"

#include <string>

namespace hallwerk {

bool is_app_origin_url(std::string_view url) {
  // The slash check refuses a longer host that merely begins with the origin text, and the bare
  // origin with no path.
  return url.starts_with(app_origin) && url.substr(app_origin.size()).starts_with('/');
}

bool window_may_navigate_to(std::string_view url) {
  constexpr std::string_view own_blob_prefix = "blob:";
  if (url.starts_with(own_blob_prefix))
    return is_app_origin_url(url.substr(own_blob_prefix.size()));
  return is_app_origin_url(url) || url == "about:blank" || url == "about:srcdoc";
}

bool download_may_be_saved(std::string_view download_url, std::string_view page_url) {
  constexpr std::string_view blob_prefix = "blob:";
  return download_url.starts_with(blob_prefix) &&
         is_app_origin_url(download_url.substr(blob_prefix.size())) && is_app_origin_url(page_url);
}

std::string save_dialog_file_name(std::string_view suggested) {
  std::string name;
  for (const char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    // Separators would make a path, control characters an unreadable name.
    name.push_back(c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f ? '_' : c);
  }
  // "." and ".." name directories, not files.
  if (name.find_first_not_of('.') == std::string::npos) name.clear();
  return name.empty() ? std::string("Dokument") : name;
}

}  // namespace hallwerk
