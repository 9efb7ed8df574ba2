// The window shell: one native window with a WebView that shows the embedded
// UI from the program's own origin and carries the invoke channel. This is
// the seam for a platform backend; no other module sees a window-system type.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app_context.h"
#include "invoke_channel.h"

namespace hallwerk {

// The program's own origin; it serves only the embedded asset table.
inline constexpr std::string_view app_scheme = "app";
inline constexpr std::string_view app_origin = "app://localhost";

// True for a page address on the program's own origin.
bool is_app_origin_url(std::string_view url);

// Where the window's frames may navigate: the program's own origin, blobs
// that its page made and empty documents. Remote pages and dropped files never
// replace the UI.
bool window_may_navigate_to(std::string_view url);

// Whether a download may go to the save dialog: only a blob that the page
// of the program's own origin made (a document the user asked to save);
// every other download is refused.
bool download_may_be_saved(std::string_view download_url, std::string_view page_url);

// The name the save dialog proposes for a suggested file name: one path
// segment, without control characters; "Dokument" when nothing is left.
std::string save_dialog_file_name(std::string_view suggested);

class WindowShell {
 public:
  WindowShell() = default;
  WindowShell(const WindowShell&) = delete;
  WindowShell& operator=(const WindowShell&) = delete;
  WindowShell(WindowShell&&) = delete;
  WindowShell& operator=(WindowShell&&) = delete;
  virtual ~WindowShell() = default;

  // Creates the windows of the configuration, loads each one's entry page
  // from the asset table and runs the event loop until the program ends.
  // Calls from a page go to the router. Answers an error text when the loop
  // cannot start or ends with an error.
  virtual std::optional<std::string> run(const AppContext& context, const InvokeRouter& router) = 0;
};

}  // namespace hallwerk
