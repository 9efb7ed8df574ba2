// The WebKitGTK backend of the window shell (the Linux stand-in for the
// system WebView).
#pragma once

#include <memory>

#include "window_shell.h"

namespace hallwerk {

std::unique_ptr<WindowShell> make_webkit_window_shell();

}  // namespace hallwerk
