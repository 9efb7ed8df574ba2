// The build configuration carried in the executable, as data, and its JSON
// form, which is what the release-configuration guard checks.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hallwerk {

struct PackageInfo {
  std::string product_name;
  std::string version;
  std::string description;
  std::string package_name;
};

struct WindowConfig {
  std::string label;
  std::string title;
  std::string url;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool drag_drop_enabled = true;
  bool devtools = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool incognito = false;
  // Empty: the window follows the system theme.
  std::optional<std::string> theme;
};

struct CapabilityConfig {
  std::string identifier;
  std::string description;
  // Absent means local content is granted.
  std::optional<bool> local;
  std::vector<std::string> windows;
  std::vector<std::string> platforms;
  std::vector<std::string> permissions;
  // Remote origins granted besides local content; absent for none.
  std::optional<std::vector<std::string>> remote_urls;
  std::optional<std::vector<std::string>> webviews;
};

struct UpdaterConfig {
  std::string pubkey;
  std::vector<std::string> endpoints;
  bool dangerous_insecure_transport_protocol = false;
};

// A certificate the WebView trusts for one host on top of the system store.
struct TrustedCertificate {
  std::string host;
  std::string pem;
};

struct BuildConfig {
  PackageInfo package;
  std::string identifier;
  std::string frontend_entry;
  std::vector<std::string> icons;
  std::string csp;
  std::vector<WindowConfig> windows;
  std::vector<CapabilityConfig> capabilities;
  UpdaterConfig updater;
  // Built with HALLWERK_RELEASE: the guard then refuses any extra trusted
  // certificate.
  bool release = false;
  // Trusted on top of the system's: local builds trust their loopback test
  // server, release builds carry none.
  std::vector<TrustedCertificate> extra_trusted_certificates;
};

// The configuration of this build (deployment values from the build settings).
BuildConfig embedded_build_config();

// The configuration as a JSON value; nothing when it cannot be represented
// (a text that is not valid UTF-8).
std::optional<nlohmann::json> configuration_to_json(const BuildConfig& config);

}  // namespace hallwerk
