/*
 * Maps each UpdateCode to the upper-case name the page knows.
 */
#include "update/update_error.h"

namespace hallwerk {

std::string_view update_code_name(UpdateCode code) {
  switch (code) {
    case UpdateCode::unavailable:
      return "UNAVAILABLE";
    case UpdateCode::network:
      return "NETWORK";
    case UpdateCode::invalid_metadata:
      return "INVALID_METADATA";
    case UpdateCode::untrusted_artifact:
      return "UNTRUSTED_ARTIFACT";
    case UpdateCode::install_denied:
      return "INSTALL_DENIED";
    case UpdateCode::install_failed:
      return "INSTALL_FAILED";
    case UpdateCode::restart_failed:
      // Breaking out lets restart_failed, and any value outside the enumerators, share the final
      // return.
      break;
  }
  return "RESTART_FAILED";
}

}  // namespace hallwerk
