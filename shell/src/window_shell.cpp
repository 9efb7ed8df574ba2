#include "window_shell.h"

namespace hallwerk {

bool is_app_origin_url(std::string_view url) {
  return url.starts_with(app_origin) && url.substr(app_origin.size()).starts_with('/');
}

bool window_may_navigate_to(std::string_view url) {
  constexpr std::string_view own_blob_prefix = "blob:";
  if (url.starts_with(own_blob_prefix))
    return is_app_origin_url(url.substr(own_blob_prefix.size()));
  return is_app_origin_url(url) || url == "about:blank" || url == "about:srcdoc";
}

}  // namespace hallwerk
