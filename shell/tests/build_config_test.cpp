/*
 * Checks the embedded build configuration. Its JSON form must pass the release guard. The single
 * main window, the package data, the content policy, the updater and the capability must hold
 * their configured values. Text that is not valid UTF-8 must make the conversion fail.
 */
#include "build_config.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "release_guard.h"

namespace hallwerk {
namespace {

using nlohmann::json;

TEST(BuildConfig, EmbeddedConfigurationPassesTheGuard) {
  // A nullopt from first_failed_guard_check means that no guard check failed.
  const auto config = configuration_to_json(embedded_build_config());
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(first_failed_guard_check(*config), std::nullopt);
}

TEST(BuildConfig, MainWindowAsConfigured) {
  const json config = *configuration_to_json(embedded_build_config());
  ASSERT_EQ(config["app"]["windows"].size(), 1U);
  const json& window = config["app"]["windows"][0];
  EXPECT_EQ(window["label"], "customer-release");
  EXPECT_EQ(window["title"], "Quendal ERP Vovaz");
  EXPECT_EQ(window["url"], "index.html");
  EXPECT_EQ(window["width"], 1280);
  EXPECT_EQ(window["height"], 800);
  EXPECT_EQ(window["minWidth"], 900);
  EXPECT_EQ(window["minHeight"], 640);
  // The boolean window flags are split into those expected true and those expected false; each
  // failure names its flag.
  for (const char* on : {"resizable", "maximizable", "minimizable", "closable", "decorations",
                         "shadow", "visible", "focus", "dragDropEnabled"}) {
    EXPECT_EQ(window[on], true) << on;
  }
  for (const char* off :
       {"center", "fullscreen", "maximized", "transparent", "alwaysOnTop", "alwaysOnBottom",
        "visibleOnAllWorkspaces", "contentProtected", "skipTaskbar", "devtools",
        "zoomHotkeysEnabled", "browserExtensionsEnabled", "incognito"}) {
    EXPECT_EQ(window[off], false) << off;
  }
  // The theme is left null rather than fixed to one.
  EXPECT_TRUE(window["theme"].is_null());
}

TEST(BuildConfig, PackageAndPolicy) {
  const BuildConfig config = embedded_build_config();
  EXPECT_EQ(config.package.product_name, "Quendal ERP Vovaz");
  EXPECT_EQ(config.package.description, "Hallwerk Desktop Dashboard");
  EXPECT_EQ(config.package.package_name, "hallwerk-desktop");
  EXPECT_EQ(config.package.version, settings::version);
  EXPECT_EQ(config.identifier, settings::bundle_id);
  EXPECT_EQ(config.frontend_entry, "index.html");
  // The connect source is built from settings::api_origin, so the test follows the build settings.
  // Images also allow asset: and blob:, and frames allow only blob:.
  EXPECT_EQ(config.csp, "default-src 'self'; connect-src 'self' " +
                            std::string(settings::api_origin) +
                            "; img-src 'self' asset: blob:; frame-src blob:; style-src 'self' "
                            "'unsafe-inline'");
  ASSERT_EQ(config.updater.endpoints.size(), 1U);
  EXPECT_EQ(config.updater.endpoints[0], settings::update_endpoint);
  EXPECT_FALSE(config.updater.dangerous_insecure_transport_protocol);
}

TEST(BuildConfig, CapabilityAsConfigured) {
  const json config = *configuration_to_json(embedded_build_config());
  const json& capability = config["app"]["security"]["capabilities"][0];
  EXPECT_EQ(capability["description"], "Explicit native update operations for the release window.");
  EXPECT_EQ(capability["local"], true);
  // Only local content is granted; the capability names neither remote sources nor particular
  // webviews.
  EXPECT_FALSE(capability.contains("remote"));
  EXPECT_FALSE(capability.contains("webviews"));
}

TEST(BuildConfig, LocalBuildTrustsOnlyTheLoopbackCertificate) {
  const BuildConfig config = embedded_build_config();
  // An extra certificate is expected only when the build settings carry a development PEM;
  // otherwise none may be trusted.
  if (settings::dev_tls_certificate_pem.empty()) {
    EXPECT_TRUE(config.extra_trusted_certificates.empty());
    return;
  }
  ASSERT_EQ(config.extra_trusted_certificates.size(), 1U);
  EXPECT_EQ(config.extra_trusted_certificates[0].host, "localhost");
  EXPECT_TRUE(config.extra_trusted_certificates[0].pem.starts_with("-----BEGIN CERTIFICATE-----"));
}

TEST(BuildConfig, TextThatIsNotUtf8CannotBeConverted) {
  BuildConfig config = embedded_build_config();
  // 0xff never occurs in UTF-8, and 0xc3 is a lead byte with no continuation byte, so each one
  // makes the conversion fail, whether in a window title or in a permission.
  config.windows[0].title = "Quendal \xff";
  EXPECT_FALSE(configuration_to_json(config).has_value());
  config = embedded_build_config();
  config.capabilities[0].permissions.emplace_back("\xc3");
  EXPECT_FALSE(configuration_to_json(config).has_value());
}

}  // namespace
}  // namespace hallwerk
