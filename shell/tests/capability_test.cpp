/*
 * Tests the capability check that gates calls from a page. Each table case resolves the embedded
 * configuration's capabilities. It compares check_invoke's refusal for a command, a window label
 * and a local flag with the expected refusal. Further tests change the release capability's
 * platforms or local flag, or pass no capability at all, and pin the refusal messages.
 */
#include "capability.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "build_config.h"

namespace hallwerk {
namespace {

struct CommandCase {
  std::string command;
  std::string window;
  bool local;
  // nullopt when the call must be allowed.
  std::optional<InvokeRefusal> refusal;
};

// Names the case in failure messages.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.command; }

class CapabilityTable : public ::testing::TestWithParam<CommandCase> {};

// Six commands pass from the local release window. Known but ungranted commands are not_permitted,
// and unrecognised ones are unknown_command.
TEST_P(CapabilityTable, GrantsOnlyTheReleaseWindowsSixPermissions) {
  const auto capabilities = resolve_capabilities(embedded_build_config().capabilities);
  const auto& param = GetParam();
  EXPECT_EQ(check_invoke(capabilities, InvokeSource{param.window, param.local}, param.command),
            param.refusal);
}

// Short aliases keep the table rows on one line each.
constexpr auto unknown = InvokeRefusal::unknown_command;
constexpr auto denied = InvokeRefusal::not_permitted;
constexpr auto remote = InvokeRefusal::not_local;

// Command names match exactly, so upper case or a trailing space makes a command unknown. A known
// command from another label or an empty label is denied. The same commands from content that
// isn't local report not_local.
INSTANTIATE_TEST_SUITE_P(
    Table, CapabilityTable,
    ::testing::Values(CommandCase{"app.version", "customer-release", true, std::nullopt},
                      CommandCase{"resources.close", "customer-release", true, std::nullopt},
                      CommandCase{"updater.check", "customer-release", true, std::nullopt},
                      CommandCase{"updater.download", "customer-release", true, std::nullopt},
                      CommandCase{"updater.install", "customer-release", true, std::nullopt},
                      CommandCase{"process.restart", "customer-release", true, std::nullopt},
                      CommandCase{"updater.downloadAndInstall", "customer-release", true, denied},
                      CommandCase{"process.exit", "customer-release", true, denied},
                      CommandCase{"window.close", "customer-release", true, unknown},
                      CommandCase{"window.setTitle", "customer-release", true, unknown},
                      CommandCase{"menu.new", "customer-release", true, unknown},
                      CommandCase{"fs.readFile", "customer-release", true, unknown},
                      CommandCase{"event.emit", "customer-release", true, unknown},
                      CommandCase{"event.listen", "customer-release", true, unknown},
                      CommandCase{"", "customer-release", true, unknown},
                      CommandCase{"APP.VERSION", "customer-release", true, unknown},
                      CommandCase{"app.version ", "customer-release", true, unknown},
                      CommandCase{"app.version", "settings", true, denied},
                      CommandCase{"process.restart", "", true, denied},
                      CommandCase{"app.version", "customer-release", false, remote},
                      CommandCase{"process.restart", "customer-release", false, remote}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // '_'. For example app.version, customer-release and local give
      // app_version_customer_release_local, and the index prefix keeps names distinct.
      std::string name =
          info.param.command + "_" + info.param.window + (info.param.local ? "_local" : "_remote");
      for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
      }
      return "case" + std::to_string(info.index) + "_" + name;
    });

CapabilityConfig release_capability() { return embedded_build_config().capabilities.at(0); }

// A platform list that leaves out the running platform drops the capability, so the call is
// refused as not_permitted rather than as unknown.
TEST(Capability, AppliesOnlyOnItsPlatforms) {
  CapabilityConfig config = release_capability();
  const InvokeSource source{"customer-release", true};
  config.platforms = {"linux"};
  EXPECT_EQ(check_invoke(resolve_capabilities({config}), source, "app.version"),
            InvokeRefusal::not_permitted);
  config.platforms = {"linux", "macOS"};
  EXPECT_EQ(check_invoke(resolve_capabilities({config}), source, "app.version"), std::nullopt);
}

// With local false the capability no longer covers local content, so even a granted command from
// local content is not_permitted.
TEST(Capability, ALocalFalseCapabilityGrantsNothingToLocalContent) {
  CapabilityConfig config = release_capability();
  config.local = false;
  EXPECT_EQ(check_invoke(resolve_capabilities({config}), InvokeSource{"customer-release", true},
                         "app.version"),
            InvokeRefusal::not_permitted);
}

// An empty capability list denies every call, known commands included.
TEST(Capability, NoCapabilityGrantsNothing) {
  EXPECT_EQ(check_invoke({}, InvokeSource{"customer-release", true}, "app.version"),
            InvokeRefusal::not_permitted);
}

// Each refusal kind has its own fixed message.
TEST(Capability, RefusalMessagesAreFixedAndDistinct) {
  EXPECT_EQ(refusal_message(InvokeRefusal::unknown_command), "unknown command");
  EXPECT_EQ(refusal_message(InvokeRefusal::not_permitted),
            "command not allowed by the window's capability");
  EXPECT_EQ(refusal_message(InvokeRefusal::not_local),
            "calls are accepted only from the program's own content");
}

}  // namespace
}  // namespace hallwerk
