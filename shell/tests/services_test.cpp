/*
 * Drives the registered services through the invoke router as a window would. Each call goes in as
 * JSON text and is answered through a recording reply, so tests read back either the resolved JSON
 * or the rejection message. The fixture shares one resource table and a restart counter with the
 * registered services, so a test can add resources directly and see what the commands did to them.
 * Standalone tests cover descriptor marking before a restart, the coded error format and resource
 * id allocation.
 */
#include "services/services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "build_config.h"
#include "capability.h"

namespace hallwerk {
namespace {

using nlohmann::json;

// Whichever of the two the reply filled in; a call that was never answered leaves both empty.
struct Outcome {
  std::optional<std::string> value;
  std::optional<std::string> error;
};

class RecordingReply final : public InvokeReply {
 public:
  // The outcome is shared, so the test keeps reading it after the router has dropped the
  // responder.
  explicit RecordingReply(std::shared_ptr<Outcome> outcome) : outcome_(std::move(outcome)) {}
  void resolve(std::string json_text) override { outcome_->value = std::move(json_text); }
  void reject(std::string message) override { outcome_->error = std::move(message); }

 private:
  std::shared_ptr<Outcome> outcome_;
};

class TrackedResource final : public Resource {
 public:
  // The flag is held by reference, so it must outlive the resource; destruction sets it, showing
  // when the table let go of its last owner.
  explicit TrackedResource(bool& released) : released_(released) {}
  TrackedResource(const TrackedResource&) = delete;
  TrackedResource& operator=(const TrackedResource&) = delete;
  TrackedResource(TrackedResource&&) = delete;
  TrackedResource& operator=(TrackedResource&&) = delete;
  ~TrackedResource() override { released_ = true; }

 private:
  bool& released_;
};

class Services : public ::testing::Test {
 protected:
  // The members are initialized before this body runs, so the router already holds the embedded
  // capabilities when the services register.
  Services() {
    register_version_service(router_, "0.1.7");
    register_resources_service(router_, resources_);
    register_process_service(router_, [this] {
      ++restarts_;
      return std::string("restart failed: test");
    });
    UpdateServiceOptions updates;
    updates.endpoint = "https://localhost:1/metadata.json";
    register_update_service(router_, updates, resources_);
  }

  // The outcome is read straight after dispatch, so these tests rely on the reply being delivered
  // before dispatch returns.
  Outcome call(const json& message) {
    auto outcome = std::make_shared<Outcome>();
    router_.dispatch(InvokeSource{"customer-release", true}, message.dump(),
                     Responder(std::make_unique<RecordingReply>(outcome)), {});
    return *outcome;
  }

  ResourceTable resources_;
  InvokeRouter router_{resolve_capabilities(embedded_build_config().capabilities)};
  int restarts_ = 0;
};

TEST_F(Services, VersionAnswersTheProgramVersion) {
  EXPECT_EQ(call({{"command", "app.version"}}).value, "\"0.1.7\"");
  EXPECT_EQ(call({{"command", "app.version"}, {"args", json::object()}}).value, "\"0.1.7\"");
  // An empty object is accepted, but an unexpected key is refused.
  EXPECT_EQ(call({{"command", "app.version"}, {"args", {{"x", 1}}}}).error, "invalid arguments");
}

TEST_F(Services, CloseReleasesTheResourceOnce) {
  bool released = false;
  const std::uint32_t rid = resources_.add(std::make_shared<TrackedResource>(released));
  // A successful close resolves with JSON null.
  const Outcome first = call({{"command", "resources.close"}, {"args", {{"rid", rid}}}});
  EXPECT_EQ(first.value, "null");
  EXPECT_TRUE(released);
  // Closing again finds nothing, so the id is gone after the first close.
  EXPECT_EQ(call({{"command", "resources.close"}, {"args", {{"rid", rid}}}}).error,
            "unknown resource id");
}

TEST_F(Services, CloseRefusesMalformedIds) {
  bool released = false;
  const std::uint32_t rid = resources_.add(std::make_shared<TrackedResource>(released));
  // The cases are a missing rid, a negative value, a fraction, a number sent as a string,
  // 4294967296 (one past the largest 32-bit unsigned value) and an extra key.
  for (const json& bad_args :
       {json::object(), json{{"rid", -1}}, json{{"rid", 1.5}}, json{{"rid", std::to_string(rid)}},
        json{{"rid", 4294967296}}, json{{"rid", rid}, {"force", true}}}) {
    EXPECT_EQ(call({{"command", "resources.close"}, {"args", bad_args}}).error, "invalid arguments")
        << bad_args.dump();
  }
  // None of the refused calls may release the resource or drop it from the table.
  EXPECT_FALSE(released);
  EXPECT_NE(resources_.get(rid), nullptr);
}

TEST_F(Services, RestartRunsTheRestartAndReportsItsFailure) {
  // The restart's failure text comes back wrapped in the coded error format with the code
  // RESTART_FAILED.
  EXPECT_EQ(call({{"command", "process.restart"}}).error,
            coded_error_text("restart failed: test", "RESTART_FAILED"));
  EXPECT_EQ(restarts_, 1);
  // Arguments are validated before the restart runs, so the counter must stay at 1.
  EXPECT_EQ(call({{"command", "process.restart"}, {"args", {{"code", 0}}}}).error,
            "invalid arguments");
  EXPECT_EQ(call({{"command", "process.exit"}, {"args", {{"code", 0}}}}).error,
            "command not allowed by the window's capability");
  EXPECT_EQ(restarts_, 1);
}

TEST_F(Services, CombinedDownloadAndInstallIsRefused) {
  EXPECT_EQ(call({{"command", "updater.downloadAndInstall"}, {"args", {{"rid", 1}}}}).error,
            "command not allowed by the window's capability");
}

// Before a restart every inherited descriptor above standard error is
// marked close-on-exec: with close_range, and one by one on kernels without
// it. Standard input, output and error stay as they are.
TEST(Restart, InheritedDescriptorsAreMarkedCloseOnExec) {
  for (const bool use_close_range : {true, false}) {
    SCOPED_TRACE(use_close_range ? "close_range" : "one by one");
    std::array<int, 2> fds{};
    ASSERT_EQ(::pipe(fds.data()), 0);
    // The duplicate sits at descriptor 200 or above, so the marking must reach far past the pipe's
    // own numbers.
    const int far = ::fcntl(fds[0], F_DUPFD, 200);
    ASSERT_GE(far, 200);
    const int standard_error_flags = ::fcntl(STDERR_FILENO, F_GETFD);
    for (const int fd : {fds[0], fds[1], far}) {
      // The precondition confirms the descriptors start without the flag, so the later check
      // proves the call set it.
      ASSERT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    }
    EXPECT_TRUE(mark_inherited_descriptors_close_on_exec(use_close_range));
    for (const int fd : {fds[0], fds[1], far}) {
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << fd;
    }
    // Standard error must come through with exactly the flags it had before.
    EXPECT_EQ(::fcntl(STDERR_FILENO, F_GETFD), standard_error_flags);
    for (const int fd : {fds[0], fds[1], far}) ::close(fd);
  }
}

TEST(CodedErrors, CarryMessageAndCodeAsJson) {
  const std::string text = coded_error_text("update package is \"odd\" \xff", "NETWORK");
  ASSERT_TRUE(text.starts_with("hallwerk-error:"));
  // The prefix "hallwerk-error:" is 15 characters, so the JSON starts at offset 15.
  const json coded = json::parse(text.substr(15));
  // The lone 0xff byte is not valid UTF-8 and comes back as U+FFFD (bytes ef bf bd), while the
  // quotes survive the JSON escaping.
  EXPECT_EQ(coded,
            (json{{"message", "update package is \"odd\" \xef\xbf\xbd"}, {"code", "NETWORK"}}));
}

TEST(ResourceTable, IdsAreNeverReused) {
  ResourceTable table;
  bool released = false;
  const auto first = table.add(std::make_shared<TrackedResource>(released));
  EXPECT_TRUE(table.close(first));
  // Even right after a close, the new resource gets a different id.
  const auto second = table.add(std::make_shared<TrackedResource>(released));
  EXPECT_NE(first, second);
  EXPECT_EQ(table.get(first), nullptr);
  EXPECT_NE(table.get_as<TrackedResource>(second), nullptr);
}

}  // namespace
}  // namespace hallwerk
