/*
 * Fills the executable's build configuration from fixed values and the build settings: one main
 * window, one capability that grants the release window its six permissions on macOS, the
 * updater's key and endpoint, and the content security policy.
 */
#include "build_config.h"

#include <string>

#include "build_settings.h"
#include "release_guard.h"

namespace hallwerk {

BuildConfig embedded_build_config() {
  const std::string product_name = "Quendal ERP Vovaz";

  WindowConfig main_window;
  // The window and the capability share release_window_label. check_invoke grants a call only when
  // the capability's windows list holds the calling window's label, so the two must stay equal.
  main_window.label = std::string(release_window_label);
  main_window.title = product_name;
  main_window.url = "index.html";
  main_window.width = 1280;
  main_window.height = 800;
  main_window.min_width = 900;
  main_window.min_height = 640;

  CapabilityConfig capability;
  capability.identifier = std::string(release_window_label);
  capability.description = "Explicit native update operations for the release window.";
  capability.local = true;
  capability.windows = {std::string(release_window_label)};
  capability.platforms = {"macOS"};
  capability.permissions = {"core:resources:allow-close", "core:app:allow-version",
                            "updater:allow-check",        "updater:allow-download",
                            "updater:allow-install",      "process:allow-restart"};

  BuildConfig config;
  config.package = {product_name, std::string(settings::version), "Hallwerk Desktop Dashboard",
                    "hallwerk-desktop"};
  config.identifier = std::string(settings::bundle_id);
  config.frontend_entry = "index.html";
  config.icons = {"icons/icon.icns"};
  // Only the configured API origin is added to connect-src. There is no script-src here because
  // page_content_security_policy appends one for each page.
  config.csp = "default-src 'self'; connect-src 'self' " + std::string(settings::api_origin) +
               "; img-src 'self' asset: blob:; frame-src blob:; style-src 'self' 'unsafe-inline'";
  config.windows = {main_window};
  config.capabilities = {capability};
  config.updater.pubkey = std::string(settings::update_pubkey);
  config.updater.endpoints = {std::string(settings::update_endpoint)};
  config.updater.dangerous_insecure_transport_protocol = false;
  config.release = settings::release;
  // The localhost certificate is added only when the build settings carry one; an empty setting
  // adds nothing.
  if (!settings::dev_tls_certificate_pem.empty()) {
    config.extra_trusted_certificates.push_back(
        {"localhost", std::string(settings::dev_tls_certificate_pem)});
  }
  return config;
}

}  // namespace hallwerk
