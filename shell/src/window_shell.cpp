#include "window_shell.h"

namespace hallwerk {

bool is_app_origin_url(std::string_view url) {
  return url.starts_with(app_origin) && url.substr(app_origin.size()).starts_with('/');
}

}  // namespace hallwerk
