/*
 * Converts the build configuration into one nested JSON value. Windows and capabilities become
 * arrays of objects built by the two helpers, and the other fields sit under build, bundle,
 * app.security and plugins.updater. The value is returned only after a trial serialisation
 * succeeds.
 */
#include <nlohmann/json.hpp>

#include "build_config.h"

namespace hallwerk {
namespace {

using nlohmann::json;

// Every window field is always written, and an unset theme is written as null rather than left
// out, so the object's keys never depend on which fields were set.
json window_to_json(const WindowConfig& w) {
  return json{
      {"label", w.label},
      {"title", w.title},
      {"url", w.url},
      {"width", w.width},
      {"height", w.height},
      {"minWidth", w.min_width},
      {"minHeight", w.min_height},
      {"resizable", w.resizable},
      {"maximizable", w.maximizable},
      {"minimizable", w.minimizable},
      {"closable", w.closable},
      {"decorations", w.decorations},
      {"shadow", w.shadow},
      {"visible", w.visible},
      {"focus", w.focus},
      {"center", w.center},
      {"fullscreen", w.fullscreen},
      {"maximized", w.maximized},
      {"transparent", w.transparent},
      {"alwaysOnTop", w.always_on_top},
      {"alwaysOnBottom", w.always_on_bottom},
      {"visibleOnAllWorkspaces", w.visible_on_all_workspaces},
      {"contentProtected", w.content_protected},
      {"skipTaskbar", w.skip_taskbar},
      {"dragDropEnabled", w.drag_drop_enabled},
      {"devtools", w.devtools},
      {"zoomHotkeysEnabled", w.zoom_hotkeys_enabled},
      {"browserExtensionsEnabled", w.browser_extensions_enabled},
      {"incognito", w.incognito},
      {"theme", w.theme ? json(*w.theme) : json(nullptr)},
  };
}

// Unlike window fields, the optional capability fields are written only when set. An absent local,
// remote or webviews key means the field was unset, and remote_urls is nested as remote.urls.
json capability_to_json(const CapabilityConfig& c) {
  json out{
      {"identifier", c.identifier}, {"description", c.description}, {"windows", c.windows},
      {"platforms", c.platforms},   {"permissions", c.permissions},
  };
  if (c.local) out["local"] = *c.local;
  if (c.remote_urls) out["remote"] = json{{"urls", *c.remote_urls}};
  if (c.webviews) out["webviews"] = *c.webviews;
  return out;
}

}  // namespace

std::optional<json> configuration_to_json(const BuildConfig& config) {
  json windows = json::array();
  for (const auto& window : config.windows) windows.push_back(window_to_json(window));
  json capabilities = json::array();
  for (const auto& capability : config.capabilities) {
    capabilities.push_back(capability_to_json(capability));
  }
  json trusted = json::array();
  for (const auto& certificate : config.extra_trusted_certificates) {
    // Each certificate becomes an object with host and pem keys, the PEM text copied in full.
    trusted.push_back({{"host", certificate.host}, {"pem", certificate.pem}});
  }
  // Nested braces build objects: {"build", {{"frontendDist", x}}} yields {"build":
  // {"frontendDist": x}}, and the string vectors become arrays.
  json value{
      {"productName", config.package.product_name},
      {"version", config.package.version},
      {"identifier", config.identifier},
      {"releaseBuild", config.release},
      {"build", {{"frontendDist", config.frontend_entry}}},
      {"bundle",
       {{"icon", config.icons},
        {"shortDescription", config.package.description},
        {"packageName", config.package.package_name}}},
      {"app",
       {{"windows", windows},
        {"security",
         {{"csp", config.csp}, {"capabilities", capabilities}, {"trustedCertificates", trusted}}}}},
      {"plugins",
       {{"updater",
         {{"pubkey", config.updater.pubkey},
          {"endpoints", config.updater.endpoints},
          {"dangerousInsecureTransportProtocol",
           config.updater.dangerous_insecure_transport_protocol}}}}},
  };
  // A JSON value must serialise: texts that are not UTF-8 make the
  // configuration unconvertible.
  try {
    // nlohmann's dump throws by default on a string that is not valid UTF-8. This throwaway dump
    // exists only to detect that case, and its text is discarded.
    static_cast<void>(value.dump());
  } catch (const json::exception&) {
    return std::nullopt;
  }
  return value;
}

}  // namespace hallwerk
