// The update service end to end behind the invoke channel: real minisign
// signatures, a loopback HTTPS server, a real installation into a temporary
// directory. Each refusal leaves the installed program untouched.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "build_config.h"
#include "capability.h"
#include "public_base64.h"
#include "services/services.h"
#include "test_support.h"
#include "update_test_support.h"

namespace hallwerk {
namespace {

namespace fs = std::filesystem;
namespace msg = update_messages;
using nlohmann::json;
using testing::HttpsFileServer;
using testing::MinisignKeys;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The product and bundle that the shell is configured with, and that every generated trusted
// comment names unless a Release changes it.
constexpr std::string_view product = "hallwerk-desktop";
constexpr std::string_view bundle = "com.example.hallwerk";
// The running version is below every default release, so "0.1.8" is offered as newer.
constexpr std::string_view running_version = "0.1.7";

// What the signing helper and the test server sign with: a week ahead.
std::chrono::sys_seconds a_week_ahead() {
  // Whole seconds, because trusted comments carry the expiry with no fraction and the strict
  // timestamp reader refuses one.
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) +
         std::chrono::days(7);
}
// The installed program that expect_untouched compares against, byte for byte.
const std::string old_program = "#!/bin/sh\necho 0.1.7\n";

// One answer of the invoke channel, with a coded rejection taken apart as
// the page's bridge does.
struct Answer {
  // value is set only by resolve. error is set only by reject. code is set only when the rejection
  // carried coded_error_prefix.
  std::optional<json> value;
  std::optional<std::string> error;
  std::optional<std::string> code;
};

// Passes the answer to a Slot shared with the caller, because the service may settle the reply on
// another thread after dispatch has returned.
class WaitingReply final : public InvokeReply {
 public:
  struct Slot {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Answer> answer;
  };
  explicit WaitingReply(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}

  // The resolved text must be JSON: json::parse throws on anything else.
  void resolve(std::string json_text) override {
    settle(Answer{json::parse(json_text), std::nullopt, std::nullopt});
  }
  void reject(std::string message) override {
    Answer answer;
    // A coded rejection is the prefix followed by a JSON object whose "message" and "code" are
    // split into the two fields.
    if (message.starts_with(coded_error_prefix)) {
      const json coded = json::parse(message.substr(coded_error_prefix.size()));
      answer.error = coded.at("message").get<std::string>();
      answer.code = coded.at("code").get<std::string>();
    } else {
      // An uncoded rejection keeps code empty. The arguments test relies on this for "invalid
      // arguments".
      answer.error = std::move(message);
    }
    settle(std::move(answer));
  }

 private:
  // Sets the answer under the lock before notifying. Because the waiter's predicate checks answer,
  // a notify that comes before the wait is not lost.
  void settle(Answer answer) {
    const std::scoped_lock lock(slot_->mutex);
    slot_->answer = std::move(answer);
    slot_->done.notify_all();
  }
  std::shared_ptr<Slot> slot_;
};

class RecordingEvents final : public EventEmitter {
 public:
  void emit(std::uint32_t channel, std::string payload_json) override {
    const std::scoped_lock lock(mutex_);
    json payload = json::parse(payload_json);
    // A matching event throws before it is recorded, so the page never sees the failed delivery in
    // events().
    if (payload.at("event") == failing_event_) throw std::runtime_error("the page went away");
    events_.push_back({{"channel", channel}, {"payload", std::move(payload)}});
  }
  // Events of this name throw, as a failing delivery would.
  void fail_on(std::string event) {
    const std::scoped_lock lock(mutex_);
    // An empty name matches no event that the service emits, and so it turns the failure off
    // again.
    failing_event_ = std::move(event);
  }
  // Returns a copy taken under the lock, so a test can read it while a download on another thread
  // still emits.
  std::vector<json> events() {
    const std::scoped_lock lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<json> events_;
  std::string failing_event_;
};

// The shell's services for one test, with the update service pointed at one
// published release.
class Shell {
 public:
  explicit Shell(UpdateServiceOptions options) {
    // The resources service and the update service share resources_. This is why a candidate's rid
    // can later be closed through "resources.close".
    register_resources_service(router_, resources_);
    register_update_service(router_, std::move(options), resources_);
  }

  Answer call(const std::string& command, const json& args) {
    auto slot = std::make_shared<WaitingReply::Slot>();
    // Every call is sent as the same source, as one JSON message holding command and args.
    router_.dispatch(InvokeSource{"customer-release", true},
                     json{{"command", command}, {"args", args}}.dump(),
                     Responder(std::make_unique<WaitingReply>(slot)), events_);
    std::unique_lock lock(slot->mutex);
    // Waits at most 30 seconds for the reply, checking answer so that a spurious wakeup does not
    // end the wait.
    if (!slot->done.wait_for(lock, std::chrono::seconds(30),
                             [&] { return slot->answer.has_value(); })) {
      ADD_FAILURE() << command << " got no answer";
      // A call with no answer fails the test and returns an Answer whose three fields are all
      // empty.
      return {};
    }
    return *slot->answer;
  }

  std::vector<json> events() { return events_->events(); }
  void fail_events_named(std::string event) { events_->fail_on(std::move(event)); }

 private:
  ResourceTable resources_;
  // The router's capabilities come from the embedded build config, so the commands allowed here
  // are the ones the built shell allows.
  InvokeRouter router_{resolve_capabilities(embedded_build_config().capabilities)};
  // Shared because dispatch is handed the emitter, and downloads keep emitting to it after the
  // call returns.
  std::shared_ptr<RecordingEvents> events_ = std::make_shared<RecordingEvents>();
};

// A release as the update server publishes it, with the ways to spoil it.
struct Release {
  std::string version = "0.1.8";
  std::optional<std::string> notes = "Neue Funktionen und Fehlerbehebungen.";
  // Its length, plus size_delta, becomes the declared size in the metadata.
  std::string package = std::string(700000, 'p') + "hallwerk 0.1.8";
  // What the package's trusted comment names.
  std::string signed_product{product};
  std::string signed_bundle{bundle};
  // publish puts the offered version into the comment when this is empty. A different value
  // produces a valid signature over the wrong version.
  std::string signed_version;  // empty: the offered version
  std::string signed_platform{update_platform};
  // What the metadata's trusted comment names.
  std::string metadata_product{product};
  std::string metadata_bundle{bundle};
  std::string metadata_version;  // empty: the offered version
  std::chrono::sys_seconds metadata_expires = a_week_ahead();
  // Replaces the whole generated metadata comment. The signature over it is still genuine.
  std::optional<std::string> metadata_comment;  // a comment instead of the generated one
  // The platform key in the document. Any value other than update_platform leaves this platform
  // without a package.
  std::string platform_key{update_platform};
  // Added to the real package size to get the declared size, so -1 declares one byte too few.
  std::int64_t size_delta = 0;
  // A path prefix that tells the test server how to misbehave when serving the package.
  std::string package_route;  // a misbehaving route of the server: "cut/", ...
  // The same kind of prefix, applied to the metadata endpoint.
  std::string endpoint_route;
  bool package_http = false;
  // Sign with the legacy signature form instead of the current one.
  bool package_legacy = false;
  bool metadata_legacy = false;
  bool package_other_key = false;
  bool metadata_other_key = false;
  // Changes the served file after signing, so the signature no longer covers what is served.
  bool flip_package_byte = false;
  bool flip_metadata_byte = false;
  bool flip_package_comment = false;
  bool flip_metadata_comment = false;
  bool flip_package_key_id = false;
  bool drop_metadata_signature = false;
  // Replaces the document text. It is still signed, so only its content can make it fail.
  std::optional<std::string> metadata_text;  // a document instead of the generated one
  // Spaces added to the notes, used to push the signed document over its size limit.
  std::size_t notes_padding = 0;
  // Timeouts in milliseconds, passed as the "timeout" argument of check and download.
  std::uint32_t check_timeout = 10000;
  std::uint32_t download_timeout = 10000;
};

// Splits a signature file into its lines, without their newlines. Text that ends in a newline
// gives no empty last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Puts a newline after every line, so joined(lines_of(t)) gives back t when t ends in a newline.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Flipping the low bit always gives a different character, so the line no longer matches what was
// signed.
void flip_last_char(std::string& line) { line.back() = static_cast<char>(line.back() ^ 0x01); }

// Keys and the HTTPS file server, made once per test program.
struct UpdateServer {
  TempDir root;
  // A second key pair that the shell does not trust. A file signed with it has a valid signature
  // from a key that does not match.
  MinisignKeys keys{root.path() / "keys"};
  MinisignKeys other_keys{root.path() / "other-keys"};
  HttpsFileServer server{root.path() / "www"};
};

// Built on first use and shared by every test in the program. publish gives each release its own
// directory, so tests do not collide.
const UpdateServer& update_server() {
  static const UpdateServer server;
  return server;
}

class UpdateFlow : public ::testing::Test {
 protected:
  // Each test gets its own install directory, holding the old program with mode 0755.
  UpdateFlow() {
    write_file(program_, old_program);
    fs::permissions(program_, fs::perms(0755));
  }

  // Publishes the release in a directory of its own (or over the one named);
  // answers the endpoint.
  static std::string publish(const Release& release, std::string name = {}) {
    // Numbers the default directory names, so every publish without a name gets a directory of its
    // own.
    static int published = 0;
    if (name.empty()) name = "release-" + std::to_string(++published);
    const auto& [root, keys, other_keys, server] = update_server();
    const fs::path dir = root.path() / "www" / name;
    // The version that the package signature's comment names.
    const std::string version =
        release.signed_version.empty() ? release.version : release.signed_version;

    // Named by version, so that a release published over another leaves the
    // earlier package where its metadata said it is.
    const std::string package_name = "package-" + release.version;
    write_file(dir / package_name, release.package);
    // Signs with the other key or in the legacy form when the release asks for it. The comment
    // binds product, bundle, version and platform.
    std::string signature =
        (release.package_other_key ? other_keys : keys)
            .sign(dir / package_name,
                  package_trusted_comment({release.signed_product, release.signed_bundle}, version,
                                          release.signed_platform),
                  release.package_legacy);
    if (release.flip_package_comment) {
      auto lines = lines_of(signature);
      // The third line is the trusted comment. Changing it breaks the signature that covers the
      // comment.
      flip_last_char(lines.at(2));
      signature = joined(lines);
    }
    if (release.flip_package_key_id) {
      auto lines = lines_of(signature);
      // Decodes the signature line and changes byte 3, which lies after the two-byte prefix in the
      // key id. The same signature then claims a different key.
      auto bytes = public_base64(lines.at(1));
      bytes->at(3) ^= 0x01U;
      lines.at(1) = testing::base64(std::string(bytes->begin(), bytes->end()));
      signature = joined(lines);
    }
    if (release.flip_package_byte) {
      // The package is spoiled after signing, so the signature still describes the original body.
      std::string spoiled = release.package;
      spoiled.at(spoiled.size() / 2) = 'q';
      write_file(dir / package_name, spoiled);
    }

    std::string url = server.url("/" + release.package_route + name + "/" + package_name);
    // Replacing the first five characters turns "https" into "http". The rest of the url stays as
    // it was.
    if (release.package_http) url.replace(0, 5, "http");
    json document{
        {"version", release.version},
        {"platforms",
         {{release.platform_key,
           {{"url", url},
            {"size", static_cast<std::int64_t>(release.package.size()) + release.size_delta},
            {"signature", testing::base64(signature)}}}}}};
    // Without notes the document has no "notes" member at all. flip_metadata_byte needs the notes
    // to be there.
    if (release.notes) {
      document["notes"] = *release.notes + std::string(release.notes_padding, ' ');
    }
    // Indented JSON unless a replacement text is given. Either way, this text is what gets signed.
    std::string text = release.metadata_text.value_or(document.dump(2));
    write_file(dir / "metadata.json", text);
    const std::string metadata_version =
        release.metadata_version.empty() ? release.version : release.metadata_version;
    // The metadata's signature is served beside it as metadata.json.minisig, where the drop and
    // flip steps below reach it.
    std::string metadata_signature =
        (release.metadata_other_key ? other_keys : keys)
            .sign(dir / "metadata.json",
                  release.metadata_comment.value_or(
                      metadata_trusted_comment({release.metadata_product, release.metadata_bundle},
                                               metadata_version, release.metadata_expires)),
                  release.metadata_legacy);
    if (release.flip_metadata_comment) {
      auto lines = lines_of(metadata_signature);
      flip_last_char(lines.at(2));
      // Overwrites the served signature file with the version whose comment line was changed.
      write_file(dir / "metadata.json.minisig", joined(lines));
    }
    if (release.flip_metadata_byte) {
      // Changes the first letter of "Neue" in the notes after signing, so the served document no
      // longer matches its signature.
      text.at(text.find("Neue")) = 'M';
      write_file(dir / "metadata.json", text);
    }
    if (release.drop_metadata_signature) fs::remove(dir / "metadata.json.minisig");
    // The endpoint of this release, with any route prefix, as the shell will fetch it.
    return server.url("/" + release.endpoint_route + name + "/metadata.json");
  }

  [[nodiscard]] UpdateServiceOptions options(std::string endpoint) const {
    UpdateServiceOptions options;
    options.endpoint = std::move(endpoint);
    // Only the shared main key is trusted. other_keys signs the releases that must be refused.
    options.pubkey = update_server().keys.setting();
    options.current_version = std::string(running_version);
    options.product = std::string(product);
    options.bundle_id = std::string(bundle);
    options.installed_path = program_.string();
    // Trusts the test server's certificate for localhost on top of the normal trust.
    options.extra_trust = ExtraTrust{"localhost", testing::test_certificate_pem()};
    return options;
  }

  // The installed program exactly as before, alone in its directory.
  void expect_untouched() const {
    EXPECT_EQ(read_file(program_), old_program);
    EXPECT_EQ(fs::status(program_).permissions(), fs::perms(0755));
    // Exactly one entry in the directory: a refused or interrupted update leaves no staging file
    // beside the program.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(program_.parent_path()), fs::directory_iterator()), 1);
  }

  TempDir install_dir_;
  fs::path program_ = install_dir_.path() / "hallwerk";
};

void expect_failure(const Answer& answer, std::string_view message, UpdateCode code) {
  // The dump after << is evaluated only when the expectation fails, that is, only when value is
  // present.
  EXPECT_FALSE(answer.value.has_value()) << answer.value->dump();
  EXPECT_EQ(answer.error, std::string(message));
  // The code is compared by its name, as the page's bridge receives it.
  EXPECT_EQ(answer.code, std::string(update_code_name(code)));
}

TEST_F(UpdateFlow, ChecksDownloadsVerifiesAndInstallsANewerRelease) {
  const Release release;
  Shell shell(options(publish(release)));

  // The check timeout is in milliseconds. The answer describes one candidate, which is held as a
  // resource id.
  const Answer checked = shell.call("updater.check", {{"timeout", 15000}});
  ASSERT_TRUE(checked.value.has_value()) << checked.error.value_or("");
  const json& candidate = *checked.value;
  EXPECT_EQ(candidate.at("currentVersion"), "0.1.7");
  EXPECT_EQ(candidate.at("version"), "0.1.8");
  EXPECT_EQ(candidate.at("body"), *release.notes);
  const auto rid = candidate.at("rid").get<std::uint32_t>();

  const Answer downloaded =
      shell.call("updater.download", {{"rid", rid}, {"onEvent", 7}, {"timeout", 120000}});
  EXPECT_EQ(downloaded.value, json(nullptr)) << downloaded.error.value_or("");

  // Started with the length, Progress pieces that add up to it, Finished.
  const auto events = shell.events();
  // At least Started, one Progress and Finished.
  ASSERT_GE(events.size(), 3U);
  for (const auto& event : events) EXPECT_EQ(event.at("channel"), 7);
  EXPECT_EQ(events.front().at("payload"),
            (json{{"event", "Started"}, {"data", {{"contentLength", release.package.size()}}}}));
  EXPECT_EQ(events.back().at("payload"), (json{{"event", "Finished"}}));
  std::size_t received = 0;
  // Every event between the first and the last must be a non-empty Progress. Together their chunk
  // lengths must add up to the package size.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    const json& payload = events[i].at("payload");
    EXPECT_EQ(payload.at("event"), "Progress");
    EXPECT_GT(payload.at("data").at("chunkLength").get<std::size_t>(), 0U);
    received += payload.at("data").at("chunkLength").get<std::size_t>();
  }
  EXPECT_EQ(received, release.package.size());

  EXPECT_EQ(read_file(program_), old_program) << "nothing is installed before install";
  const Answer installed = shell.call("updater.install", {{"rid", rid}});
  EXPECT_EQ(installed.value, json(nullptr)) << installed.error.value_or("");
  EXPECT_EQ(read_file(program_), release.package);
  EXPECT_EQ(fs::status(program_).permissions(), fs::perms(0755));

  // An installed candidate cannot be installed twice. It stays busy until it is closed.
  expect_failure(shell.call("updater.install", {{"rid", rid}}), msg::candidate_busy,
                 UpdateCode::unavailable);
  // Closing removes the candidate, so its rid becomes unknown to every later command.
  EXPECT_EQ(shell.call("resources.close", {{"rid", rid}}).value, json(nullptr));
  expect_failure(shell.call("updater.download", {{"rid", rid}, {"onEvent", 8}}),
                 msg::unknown_candidate, UpdateCode::unavailable);
}

TEST_F(UpdateFlow, ReleaseNotesAreOptional) {
  Release release;
  release.notes.reset();
  Shell shell(options(publish(release)));
  const Answer checked = shell.call("updater.check", json::object());
  ASSERT_TRUE(checked.value.has_value()) << checked.error.value_or("");
  EXPECT_EQ(checked.value->at("body"), json(nullptr));
}

TEST_F(UpdateFlow, InstallNeedsAVerifiedDownload) {
  Shell shell(options(publish(Release{})));
  const auto rid = shell.call("updater.check", json::object()).value->at("rid");
  // A checked but not downloaded candidate is refused as busy. An rid that was never handed out is
  // refused as unknown.
  expect_failure(shell.call("updater.install", {{"rid", rid}}), msg::candidate_busy,
                 UpdateCode::unavailable);
  expect_failure(shell.call("updater.install", {{"rid", 9999}}), msg::unknown_candidate,
                 UpdateCode::unavailable);
  expect_untouched();
}

TEST_F(UpdateFlow, ClosingACandidateStopsItsDownload) {
  Release release;
  // The package route stalls, so the download stays in progress until something stops it.
  release.package_route = "stall/";
  Shell shell(options(publish(release)));
  const auto rid = shell.call("updater.check", json::object()).value->at("rid");
  Answer downloaded;
  std::thread download([&] {
    downloaded = shell.call("updater.download", {{"rid", rid}, {"onEvent", 1}, {"timeout", 60000}});
  });
  // The second download of the same candidate is refused while the first runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  expect_failure(shell.call("updater.download", {{"rid", rid}, {"onEvent", 2}}),
                 msg::candidate_busy, UpdateCode::unavailable);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(shell.call("resources.close", {{"rid", rid}}).value, json(nullptr));
  download.join();
  // The close ends the download well before its 60-second timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  expect_failure(downloaded, msg::candidate_closed, UpdateCode::unavailable);
  expect_untouched();
}

TEST_F(UpdateFlow, ARefusedInstallationCanBeRetriedOnceTheDirectoryIsWritable) {
  // Root ignores permission bits, so the refusal is produced with an immutable directory, which
  // needs root.
  if (geteuid() != 0) GTEST_SKIP() << "making a directory immutable needs root";
  const Release release;
  Shell shell(options(publish(release)));
  const auto rid = shell.call("updater.check", json::object()).value->at("rid");
  ASSERT_EQ(shell.call("updater.download", {{"rid", rid}, {"onEvent", 1}}).value, json(nullptr));
  {
    // Root ignores permission bits: an immutable directory is the read-only
    // one here.
    const testing::Immutable read_only(program_.parent_path());
    ASSERT_TRUE(read_only.active());
    const Answer refused = shell.call("updater.install", {{"rid", rid}});
    // The message is stage_failed followed by the operating system's error text. The code is
    // compared by its name.
    EXPECT_EQ(refused.error, std::string(msg::stage_failed) + "Operation not permitted");
    EXPECT_EQ(refused.code, "INSTALL_DENIED");
  }
  expect_untouched();
  // The refusal left the candidate downloaded, so the same rid can be installed once the directory
  // is writable again.
  EXPECT_EQ(shell.call("updater.install", {{"rid", rid}}).value, json(nullptr));
  EXPECT_EQ(read_file(program_), release.package);
}

// Two releases checked before either is installed: once the newer one is in
// place, the older one can no longer be installed over it, and nothing that
// is not newer than the installed version is offered any more.
TEST_F(UpdateFlow, NoRollbackBelowTheVersionInstalledInThisProcess) {
  Release newer;
  newer.version = "0.1.9";
  newer.package = std::string(500000, 'n') + "hallwerk 0.1.9";
  Release older;
  older.package = std::string(500000, 'o') + "hallwerk 0.1.8";
  // Both releases are published into the same directory, so the endpoint stays the same. Because
  // package files are named by version, the 0.1.9 package is still served after 0.1.8 is published
  // over it.
  const std::string endpoint = publish(newer, "rollback");
  Shell shell(options(endpoint));

  const Answer first = shell.call("updater.check", json::object());
  ASSERT_TRUE(first.value.has_value()) << first.error.value_or("");
  EXPECT_EQ(first.value->at("version"), "0.1.9");
  publish(older, "rollback");
  const Answer second = shell.call("updater.check", json::object());
  ASSERT_TRUE(second.value.has_value()) << second.error.value_or("");
  // At this point nothing is installed yet, so 0.1.8 is still newer than the running 0.1.7 and is
  // offered.
  EXPECT_EQ(second.value->at("version"), "0.1.8");
  for (const Answer* candidate : {&first, &second}) {
    ASSERT_EQ(shell.call("updater.download", {{"rid", candidate->value->at("rid")}, {"onEvent", 1}})
                  .value,
              json(nullptr));
  }

  ASSERT_EQ(shell.call("updater.install", {{"rid", first.value->at("rid")}}).value, json(nullptr));
  EXPECT_EQ(read_file(program_), newer.package);
  // The installed 0.1.9 now sets the floor. A 0.1.8 candidate that was already downloaded is
  // refused and the program is left as it is.
  expect_failure(shell.call("updater.install", {{"rid", second.value->at("rid")}}),
                 msg::not_newer_than_installed, UpdateCode::unavailable);
  EXPECT_EQ(read_file(program_), newer.package);

  // The older release, and the installed one again, are no update now.
  EXPECT_EQ(shell.call("updater.check", json::object()).value, json(nullptr));
  publish(newer, "rollback");
  // The installed version itself is not newer either, so it is not offered again.
  EXPECT_EQ(shell.call("updater.check", json::object()).value, json(nullptr));
  Release newest;
  newest.version = "0.2.0";
  publish(newest, "rollback");
  const Answer third = shell.call("updater.check", json::object());
  ASSERT_TRUE(third.value.has_value()) << third.error.value_or("");
  EXPECT_EQ(third.value->at("version"), "0.2.0");
  // currentVersion still reports the running version, while the floor for offers is the version
  // installed in this process.
  EXPECT_EQ(third.value->at("currentVersion"), "0.1.7");
}

// A download whose task fails outside the transfer gives its candidate back
// instead of leaving it stuck in "downloading".
TEST_F(UpdateFlow, AFailingDownloadTaskReleasesItsCandidate) {
  const Release release;
  Shell shell(options(publish(release)));
  const auto rid = shell.call("updater.check", json::object()).value->at("rid");
  // Makes the last event throw, so the task fails after the transfer itself has finished.
  shell.fail_events_named("Finished");
  const Answer failed = shell.call("updater.download", {{"rid", rid}, {"onEvent", 1}});
  // A failure outside the transfer gives the router's generic error, not an update message.
  EXPECT_EQ(failed.error, std::string(invoke_errors::service_failed));
  shell.fail_events_named("");
  // The candidate was released and not left stuck in "downloading", so a second download succeeds
  // and can be installed.
  EXPECT_EQ(shell.call("updater.download", {{"rid", rid}, {"onEvent", 2}}).value, json(nullptr));
  EXPECT_EQ(shell.call("updater.install", {{"rid", rid}}).value, json(nullptr));
  EXPECT_EQ(read_file(program_), release.package);
}

// A process killed at any moment of an installation: the installed program
// is the old one or the new one, whole, and once the program starts again
// nothing staged is left beside it.
TEST_F(UpdateFlow, AProcessKilledWhileInstallingLeavesTheProgramWhole) {
  // 16 MiB, so one installation takes long enough to be killed part-way through.
  constexpr std::size_t size = std::size_t{16} * 1024 * 1024;
  // Both packages have the same length, so the size check below can use packages[0] for either of
  // them.
  const std::array<std::string, 2> packages{std::string(size, 'a') + "0.1.8",
                                            std::string(size, 'b') + "0.1.9"};
  const fs::path staged_packages = install_dir_.path() / "packages";
  fs::create_directory(staged_packages);
  for (std::size_t i = 0; i < packages.size(); ++i) {
    write_file(staged_packages / std::to_string(i), packages.at(i));
  }
  // A directory of its own, so that names() sees only the program and whatever the installation
  // stages beside it.
  const fs::path dir = install_dir_.path() / "app";
  const fs::path installed = dir / "hallwerk";
  write_file(installed, packages[0]);
  fs::permissions(installed, fs::perms(0755));
  const auto install = [&](std::size_t which) {
    // Each installation runs as a child process of the install driver, so that it can be killed
    // with SIGKILL.
    return std::make_unique<testing::ChildProgram>(
        std::vector<std::string>{HALLWERK_INSTALL_DRIVER, "install", installed.string(),
                                 (staged_packages / std::to_string(which)).string()});
  };
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename());
    return found;
  };

  // One whole installation tells how long one takes.
  std::size_t current = 1;
  auto whole = install(current);
  ASSERT_EQ(whole->read_line(), "ready");
  const auto began = std::chrono::steady_clock::now();
  // The time from "ready" to "installed" measures one whole installation, which sets when the
  // later rounds kill.
  ASSERT_EQ(whole->read_line(), "installed");
  const auto duration = std::chrono::steady_clock::now() - began;
  ASSERT_EQ(whole->wait(), 0);

  constexpr int rounds = 10;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto child = install(1 - current);
    ASSERT_EQ(child->read_line(), "ready");
    // Spread over the whole installation, and a little past it.
    std::this_thread::sleep_for(duration * (round + 0.5) * 1.2 / rounds);
    child->kill(SIGKILL);
    child->wait();

    const std::string content = read_file(installed);
    const bool old_one = content == packages.at(current);
    ASSERT_TRUE(old_one || content == packages.at(1 - current)) << "a partial program";
    EXPECT_EQ(fs::status(installed).permissions(), fs::perms(0755));
    // Tracks which package is now installed, so the next round installs the other one.
    if (!old_one) current = 1 - current;
    // Only a complete file ever carries a staging name.
    for (const auto& name : names()) {
      // Any other name left in the directory must hold a whole package, never a partial one.
      if (name != "hallwerk") EXPECT_EQ(fs::file_size(dir / name), packages[0].size()) << name;
    }
    // Starting the program again removes whatever was staged, which leaves only the program.
    testing::ChildProgram start({HALLWERK_INSTALL_DRIVER, "start", installed.string()});
    EXPECT_EQ(start.read_line(), "started");
    EXPECT_EQ(start.wait(), 0);
    EXPECT_EQ(names(), std::vector<std::string>{"hallwerk"});
  }
}

// Where a matrix row is refused: at the check, by offering no update, or at the download.
enum class Outcome { check_refused, no_update, download_refused };

struct MatrixRow {
  std::string name;
  std::function<void(Release&)> change;
  Outcome outcome;
  std::string message;
  // Untrusted_artifact unless the row sets another code.
  UpdateCode code = UpdateCode::untrusted_artifact;
};

void PrintTo(const MatrixRow& c, std::ostream* out) { *out << c.name; }

// Built on UpdateFlow, so every row gets a fresh install directory and its own published release.
class UpdateMatrix : public UpdateFlow, public ::testing::WithParamInterface<MatrixRow> {};

TEST_P(UpdateMatrix, RefusesAndLeavesTheInstalledProgram) {
  const MatrixRow& row = GetParam();
  Release release;
  row.change(release);
  Shell shell(options(publish(release)));

  const Answer checked = shell.call("updater.check", {{"timeout", release.check_timeout}});
  switch (row.outcome) {
    case Outcome::check_refused:
      expect_failure(checked, row.message, row.code);
      break;
    case Outcome::no_update:
      EXPECT_EQ(checked.value, json(nullptr)) << checked.error.value_or("");
      break;
    case Outcome::download_refused: {
      ASSERT_TRUE(checked.value.has_value()) << checked.error.value_or("");
      const auto rid = checked.value->at("rid");
      expect_failure(
          shell.call("updater.download",
                     {{"rid", rid}, {"onEvent", 1}, {"timeout", release.download_timeout}}),
          row.message, row.code);
      // Never past Finished with a refused transfer; never installable.
      const auto events = shell.events();
      // Finished is checked for network and metadata refusals and for package_too_large. The other
      // signature and comment refusals are not checked for it.
      if (row.code != UpdateCode::untrusted_artifact || row.message == msg::package_too_large) {
        for (const auto& event : events) EXPECT_NE(event.at("payload").at("event"), "Finished");
      }
      // A candidate whose download was refused stays not installable.
      expect_failure(shell.call("updater.install", {{"rid", rid}}), msg::candidate_busy,
                     UpdateCode::unavailable);
      break;
    }
  }
  expect_untouched();
}

// Turns each lambda into the one std::function type that MatrixRow holds.
template <typename F>
std::function<void(Release&)> with(F change) {
  return change;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UpdateMatrix,
    ::testing::Values(
        // Signatures.
        MatrixRow{"package_byte_flipped", with([](Release& r) { r.flip_package_byte = true; }),
                  Outcome::download_refused, std::string(msg::signature_mismatch)},
        MatrixRow{"metadata_byte_flipped", with([](Release& r) { r.flip_metadata_byte = true; }),
                  Outcome::check_refused, std::string(msg::signature_mismatch)},
        MatrixRow{"package_trusted_comment_flipped",
                  with([](Release& r) { r.flip_package_comment = true; }),
                  Outcome::download_refused, std::string(msg::signature_comment_forged)},
        MatrixRow{"metadata_trusted_comment_flipped",
                  with([](Release& r) { r.flip_metadata_comment = true; }), Outcome::check_refused,
                  std::string(msg::signature_comment_forged)},
        MatrixRow{"package_signed_with_another_key",
                  with([](Release& r) { r.package_other_key = true; }), Outcome::download_refused,
                  std::string(msg::signature_other_key)},
        MatrixRow{"metadata_signed_with_another_key",
                  with([](Release& r) { r.metadata_other_key = true; }), Outcome::check_refused,
                  std::string(msg::signature_other_key)},
        MatrixRow{"package_wrong_key_id", with([](Release& r) { r.flip_package_key_id = true; }),
                  Outcome::download_refused, std::string(msg::signature_other_key)},
        MatrixRow{"package_legacy_Ed_signature", with([](Release& r) { r.package_legacy = true; }),
                  Outcome::download_refused, std::string(msg::signature_legacy)},
        MatrixRow{"metadata_legacy_Ed_signature",
                  with([](Release& r) { r.metadata_legacy = true; }), Outcome::check_refused,
                  std::string(msg::signature_legacy)},
        MatrixRow{"metadata_signature_missing",
                  with([](Release& r) { r.drop_metadata_signature = true; }),
                  Outcome::check_refused, std::string(msg::http_status) + "404",
                  UpdateCode::network},
        // What the trusted comments bind.
        MatrixRow{"package_comment_names_another_version",
                  with([](Release& r) { r.signed_version = "0.1.9"; }), Outcome::download_refused,
                  std::string(msg::signature_comment_mismatch)},
        MatrixRow{"package_comment_names_another_product",
                  with([](Release& r) { r.signed_product = "hallwerk-server"; }),
                  Outcome::download_refused, std::string(msg::signature_comment_mismatch)},
        MatrixRow{"package_comment_names_another_platform",
                  with([](Release& r) { r.signed_platform = "darwin-aarch64"; }),
                  Outcome::download_refused, std::string(msg::signature_comment_mismatch)},
        MatrixRow{"metadata_comment_names_another_version",
                  with([](Release& r) { r.metadata_version = "0.1.9"; }), Outcome::check_refused,
                  std::string(msg::signature_comment_mismatch)},
        MatrixRow{"metadata_comment_names_another_product",
                  with([](Release& r) { r.metadata_product = "hallwerk-server"; }),
                  Outcome::check_refused, std::string(msg::signature_comment_mismatch)},
        // Another deployment's genuine release, signed with the same key.
        MatrixRow{"package_signed_for_another_bundle_identifier",
                  with([](Release& r) { r.signed_bundle = "com.example.other"; }),
                  Outcome::download_refused, std::string(msg::signature_comment_mismatch)},
        MatrixRow{"metadata_signed_for_another_bundle_identifier",
                  with([](Release& r) { r.metadata_bundle = "com.example.other"; }),
                  Outcome::check_refused, std::string(msg::signature_comment_mismatch)},
        // A replayed document stops offering anything once it has expired.
        MatrixRow{"metadata_expired", with([](Release& r) {
                    // Eight days back from a week ahead, so the metadata expired a day ago.
                    r.metadata_expires = a_week_ahead() - std::chrono::days(8);
                  }),
                  Outcome::check_refused, std::string(msg::metadata_expired),
                  UpdateCode::invalid_metadata},
        MatrixRow{"replayed_older_metadata_expired", with([](Release& r) {
                    // An older version on its own would give no update. The row expects
                    // metadata_expired, so expiry is checked before the versions are compared.
                    r.version = "0.1.6";
                    r.metadata_expires = a_week_ahead() - std::chrono::days(30);
                  }),
                  Outcome::check_refused, std::string(msg::metadata_expired),
                  UpdateCode::invalid_metadata},
        MatrixRow{"metadata_comment_without_expiry", with([](Release& r) {
                    // A genuinely signed comment with no expiry counts as a comment mismatch, not
                    // as expired.
                    r.metadata_comment =
                        "hallwerk-update metadata product=hallwerk-desktop "
                        "bundle=com.example.hallwerk version=0.1.8";
                  }),
                  Outcome::check_refused, std::string(msg::signature_comment_mismatch)},
        // Versions: only a newer one is offered.
        MatrixRow{"offered_version_equal", with([](Release& r) { r.version = "0.1.7"; }),
                  Outcome::no_update, ""},
        MatrixRow{"offered_version_older", with([](Release& r) { r.version = "0.1.6"; }),
                  Outcome::no_update, ""},
        MatrixRow{"offered_pre_release_of_the_running_version",
                  with([](Release& r) { r.version = "0.1.7-rc.1"; }), Outcome::no_update, ""},
        MatrixRow{"offered_running_version_with_build_metadata",
                  with([](Release& r) { r.version = "0.1.7+rebuild"; }), Outcome::no_update, ""},
        // Sizes.
        MatrixRow{"declared_size_smaller_than_the_body",
                  with([](Release& r) { r.size_delta = -1; }), Outcome::download_refused,
                  std::string(msg::package_too_large)},
        MatrixRow{"declared_size_smaller_than_an_unannounced_body", with([](Release& r) {
                    // The body is sent without announcing its length and is 1000 bytes longer than
                    // declared. The download is refused as too large.
                    r.size_delta = -1000;
                    r.package_route = "unsized/";
                  }),
                  Outcome::download_refused, std::string(msg::package_too_large)},
        MatrixRow{"declared_size_larger_than_the_body", with([](Release& r) { r.size_delta = 1; }),
                  Outcome::download_refused, std::string(msg::package_too_short),
                  UpdateCode::network},
        MatrixRow{"unannounced_body_shorter_than_declared", with([](Release& r) {
                    // An unannounced body that ends one byte short of the declared size is refused
                    // as too short, with a network code.
                    r.size_delta = 1;
                    r.package_route = "unsized/";
                  }),
                  Outcome::download_refused, std::string(msg::package_too_short),
                  UpdateCode::network},
        MatrixRow{"metadata_over_64_KiB",
                  with([](Release& r) { r.notes_padding = std::size_t{64} * 1024; }),
                  Outcome::check_refused, std::string(msg::metadata_too_large),
                  UpdateCode::invalid_metadata},
        // Transport.
        MatrixRow{"package_url_http", with([](Release& r) { r.package_http = true; }),
                  Outcome::check_refused, std::string(msg::package_url),
                  UpdateCode::invalid_metadata},
        MatrixRow{"metadata_redirect", with([](Release& r) { r.endpoint_route = "redirect/"; }),
                  Outcome::check_refused, std::string(msg::redirect), UpdateCode::network},
        MatrixRow{"package_redirect", with([](Release& r) { r.package_route = "redirect/"; }),
                  Outcome::download_refused, std::string(msg::redirect), UpdateCode::network},
        MatrixRow{"metadata_server_stalls", with([](Release& r) {
                    // The metadata route stalls. With a 1000 ms timeout the check gives up with
                    // timed_out.
                    r.endpoint_route = "stall/";
                    r.check_timeout = 1000;
                  }),
                  Outcome::check_refused, std::string(msg::timed_out), UpdateCode::network},
        MatrixRow{"package_server_stalls", with([](Release& r) {
                    // The same for the package, with the download timeout.
                    r.package_route = "stall/";
                    r.download_timeout = 1000;
                  }),
                  Outcome::download_refused, std::string(msg::timed_out), UpdateCode::network},
        MatrixRow{"package_body_cut", with([](Release& r) { r.package_route = "cut/"; }),
                  Outcome::download_refused, std::string(msg::cut_off), UpdateCode::network},
        // Metadata content (correctly signed).
        MatrixRow{"metadata_invalid_json",
                  with([](Release& r) { r.metadata_text = R"({"version": "0.1.8", )"; }),
                  Outcome::check_refused, std::string(msg::metadata_not_json),
                  UpdateCode::invalid_metadata},
        MatrixRow{"metadata_without_this_platform",
                  with([](Release& r) { r.platform_key = "darwin-aarch64"; }),
                  Outcome::check_refused, std::string(msg::metadata_platform),
                  UpdateCode::invalid_metadata},
        MatrixRow{"metadata_invalid_version", with([](Release& r) { r.version = "0.1.08"; }),
                  Outcome::check_refused, std::string(msg::metadata_version),
                  UpdateCode::invalid_metadata}),
    [](const auto& info) { return info.param.name; });

TEST(UpdateServiceArguments, AreCheckedBeforeAnythingRuns) {
  UpdateServiceOptions options;
  // Port 1 is never reached, because every call below is refused on its arguments first.
  options.endpoint = "https://localhost:1/metadata.json";
  Shell shell(options);
  // Refused: a zero or textual timeout, unknown members such as "url" or "path", a missing rid or
  // onEvent, and a negative channel or timeout.
  for (const auto& [command, args] : std::vector<std::pair<std::string, json>>{
           {"updater.check", {{"timeout", 0}}},
           {"updater.check", {{"timeout", "15000"}}},
           {"updater.check", {{"timeout", 15000}, {"url", "https://elsewhere"}}},
           {"updater.download", {{"rid", 1}}},
           {"updater.download", {{"onEvent", 2}}},
           {"updater.download", {{"rid", 1}, {"onEvent", -2}}},
           {"updater.download", {{"rid", 1}, {"onEvent", 2}, {"timeout", -1}}},
           {"updater.install", json::object()},
           {"updater.install", {{"rid", 1}, {"path", "/tmp/x"}}},
       }) {
    const Answer answer = shell.call(command, args);
    EXPECT_EQ(answer.error, "invalid arguments") << command << " " << args.dump();
    // Argument refusals carry no update code. The page receives them as a plain error.
    EXPECT_EQ(answer.code, std::nullopt);
  }
}

}  // namespace
}  // namespace hallwerk
