/*
 * Tests the path a page's call takes to a native service. parse_invoke_message checks the text,
 * and InvokeRouter checks the caller's source and the build's capabilities and finds a handler.
 * The handler answers through a Responder that forwards one resolve or reject to an InvokeReply.
 * RecordingReply stores what the page would see in a shared Outcome that outlives the Responder,
 * so drop and thread cases can be read afterwards. Also covered are EventSink, the u32 argument
 * reader, and the window's navigation, download and file-name rules.
 */
#include "invoke_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "build_config.h"
#include "capability.h"
#include "window_shell.h"

namespace hallwerk {
namespace {

using nlohmann::json;

// What the page would see for one call.
struct Outcome {
  // Counts every resolve and reject that reached the reply, so a second answer would show as 2.
  int answers = 0;
  std::optional<std::string> value;  // JSON text
  std::optional<std::string> error;
};

class RecordingReply final : public InvokeReply {
 public:
  // The Outcome is shared so the test can still read it after the Responder and this reply are
  // gone.
  explicit RecordingReply(std::shared_ptr<Outcome> outcome) : outcome_(std::move(outcome)) {}
  void resolve(std::string json_text) override {
    ++outcome_->answers;
    outcome_->value = std::move(json_text);
  }
  void reject(std::string message) override {
    ++outcome_->answers;
    outcome_->error = std::move(message);
  }

 private:
  std::shared_ptr<Outcome> outcome_;
};

class RecordingEvents final : public EventEmitter {
 public:
  void emit(std::uint32_t channel, std::string payload_json) override {
    events.emplace_back(channel, std::move(payload_json));
  }
  std::vector<std::pair<std::uint32_t, std::string>> events;
};

// outcome is declared first because the responder's reply is built from it.
struct Call {
  std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
  Responder responder{std::make_unique<RecordingReply>(outcome)};
};

// The boolean marks a call from the program's own content; with false, the router refuses the
// call.
const InvokeSource release_window{"customer-release", true};

// Uses the capabilities embedded in this build, so the tests check the shipped permissions.
InvokeRouter release_router() {
  return InvokeRouter(resolve_capabilities(embedded_build_config().capabilities));
}

struct ParseCase {
  std::string name;
  std::string text;
  bool valid;
};

// Names the case in failure messages.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class InvokeMessageParse : public ::testing::TestWithParam<ParseCase> {};

// Only an object with a string command and, optionally, an object args is valid. Null or array
// args, extra members and trailing text are refused with the same message.
TEST_P(InvokeMessageParse, AcceptsOnlyCommandAndObjectArguments) {
  const auto parsed = parse_invoke_message(GetParam().text);
  EXPECT_EQ(std::holds_alternative<InvokeRequest>(parsed), GetParam().valid);
  if (!GetParam().valid) EXPECT_EQ(std::get<std::string>(parsed), "malformed invoke message");
}

INSTANTIATE_TEST_SUITE_P(
    Table, InvokeMessageParse,
    ::testing::Values(ParseCase{"command_only", R"({"command":"app.version"})", true},
                      ParseCase{"with_args", R"({"command":"x","args":{"a":[1]}})", true},
                      ParseCase{"empty_text", "", false}, ParseCase{"not_json", "{command", false},
                      ParseCase{"string", R"("app.version")", false},
                      ParseCase{"array", R"(["app.version"])", false},
                      ParseCase{"null", "null", false},
                      ParseCase{"no_command", R"({"args":{}})", false},
                      ParseCase{"command_number", R"({"command":1})", false},
                      ParseCase{"args_array", R"({"command":"x","args":[1]})", false},
                      ParseCase{"args_null", R"({"command":"x","args":null})", false},
                      ParseCase{"extra_member", R"({"command":"x","callback":"y"})", false},
                      ParseCase{"trailing_text", R"({"command":"x"} {})", false}),
    [](const auto& info) { return info.param.name; });

TEST(InvokeMessage, RefusesOversizedMessages) {
  // The padding alone is max_invoke_message_bytes long, so the message exceeds the limit even
  // though trailing spaces are valid JSON; size is refused on its own.
  const std::string padding(max_invoke_message_bytes, ' ');
  EXPECT_TRUE(std::holds_alternative<std::string>(
      parse_invoke_message(R"({"command":"app.version"})" + padding)));
}

TEST(InvokeRouter, RunsAPermittedCommandWithItsArguments) {
  InvokeRouter router = release_router();
  json seen;
  router.add("updater.install", [&seen](const InvokeCall& call) {
    seen = call.args;
    call.responder.resolve(json{{"ok", true}});
  });
  const Call call;
  router.dispatch(release_window, R"({"command":"updater.install","args":{"rid":3}})",
                  call.responder, {});
  EXPECT_EQ(seen, json({{"rid", 3}}));
  EXPECT_EQ(call.outcome->value, R"({"ok":true})");
}

TEST(InvokeRouter, RefusedCallsHaveNoEffect) {
  InvokeRouter router = release_router();
  int runs = 0;
  // process.exit and updater.downloadAndInstall get handlers but lie outside the capability, so
  // they must stay refused.
  for (const char* command : {"process.exit", "updater.downloadAndInstall", "window.close"}) {
    router.add(command, [&runs](const InvokeCall& call) {
      ++runs;
      call.responder.resolve(nullptr);
    });
  }
  router.add("app.version", [&runs](const InvokeCall& call) {
    ++runs;
    call.responder.resolve("1.0.0");
  });
  // Each refused call is answered once and no handler runs. window.close is answered as unknown
  // even though a handler was added, and args that is not an object or text that does not parse is
  // malformed.
  const std::vector<std::pair<std::string, std::string>> refused{
      {R"({"command":"process.exit"})", "command not allowed by the window's capability"},
      {R"({"command":"updater.downloadAndInstall"})",
       "command not allowed by the window's capability"},
      {R"({"command":"window.close"})", "unknown command"},
      {R"({"command":"app.version","args":"x"})", "malformed invoke message"},
      {"garbage", "malformed invoke message"}};
  for (const auto& [message, error] : refused) {
    const Call call;
    router.dispatch(release_window, message, call.responder, {});
    EXPECT_EQ(call.outcome->error, error) << message;
    EXPECT_EQ(call.outcome->answers, 1) << message;
  }
  // A permitted command from a source not marked as own content is refused as well.
  const Call remote;
  router.dispatch(InvokeSource{"customer-release", false}, R"({"command":"app.version"})",
                  remote.responder, {});
  EXPECT_EQ(remote.outcome->error, "calls are accepted only from the program's own content");
  EXPECT_EQ(runs, 0);
}

// A command the capability allows but with no handler added gives a third, distinct error.
TEST(InvokeRouter, PermittedButUnregisteredCommandIsNotAvailable) {
  const InvokeRouter router = release_router();
  const Call call;
  router.dispatch(release_window, R"({"command":"process.restart"})", call.responder, {});
  EXPECT_EQ(call.outcome->error, "command not available in this build");
}

// The exception's text does not reach the page; only a fixed message is sent.
TEST(InvokeRouter, AThrowingServiceIsAnsweredWithAnError) {
  InvokeRouter router = release_router();
  router.add("app.version", [](const InvokeCall&) { throw std::runtime_error("secret detail"); });
  const Call call;
  router.dispatch(release_window, R"({"command":"app.version"})", call.responder, {});
  EXPECT_EQ(call.outcome->error, "native service failed");
}

// The first answer wins; later resolve and reject calls are ignored.
TEST(Responder, AnswersExactlyOnce) {
  const Call call;
  call.responder.resolve(1);
  call.responder.reject("late");
  call.responder.resolve(2);
  EXPECT_EQ(call.outcome->answers, 1);
  EXPECT_EQ(call.outcome->value, "1");
  EXPECT_FALSE(call.outcome->error.has_value());
}

// The copies share one reply: dropping both without an answer rejects once, not once per copy.
TEST(Responder, AnUnansweredCallIsRejectedWhenDropped) {
  auto outcome = std::make_shared<Outcome>();
  {
    const Responder responder(std::make_unique<RecordingReply>(outcome));
    const Responder copy = responder;  // NOLINT(performance-unnecessary-copy-initialization)
  }
  EXPECT_EQ(outcome->answers, 1);
  EXPECT_EQ(outcome->error, "native service ended without an answer");
}

// The handler copies its responder into a thread and returns at once. The answer comes from that
// thread, and join makes the outcome safe to read.
TEST(Responder, CanAnswerFromAnotherThread) {
  InvokeRouter router = release_router();
  std::thread worker;
  router.add("updater.check", [&worker](const InvokeCall& call) {
    worker = std::thread([responder = call.responder] { responder.resolve(nullptr); });
  });
  const Call call;
  router.dispatch(release_window, R"({"command":"updater.check"})", call.responder, {});
  worker.join();
  EXPECT_EQ(call.outcome->value, "null");
}

// Every event carries the sink's channel and the payload as JSON text. After the test drops its
// last handle on the emitter, send must neither deliver nor fail.
TEST(EventSink, DeliversToItsChannelWhileTheWindowLives) {
  auto events = std::make_shared<RecordingEvents>();
  const EventSink sink(events, 7);
  sink.send(json{{"event", "Started"}, {"data", {{"contentLength", 10}}}});
  sink.send(json{{"event", "Progress"}, {"data", {{"chunkLength", 4}}}});
  ASSERT_EQ(events->events.size(), 2U);
  EXPECT_EQ(events->events[0].first, 7U);
  EXPECT_EQ(json::parse(events->events[0].second)["data"]["contentLength"], 10);
  EXPECT_EQ(json::parse(events->events[1].second)["event"], "Progress");
  events.reset();
  sink.send(json{{"event", "Finished"}});  // the window is gone: dropped
}

struct ArgCase {
  std::string json_text;
  std::optional<std::uint32_t> value;
};

// Names the case in failure messages.
void PrintTo(const ArgCase& c, std::ostream* out) { *out << c.json_text; }

class U32Argument : public ::testing::TestWithParam<ArgCase> {};

// Accepts integers 0 to 4294967295, the full uint32 range; 4294967296, negatives, fractions,
// strings, null and a missing key give nothing.
TEST_P(U32Argument, AcceptsOnlyIntegersInRange) {
  EXPECT_EQ(args::u32(json::parse(GetParam().json_text), "rid"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Table, U32Argument,
                         ::testing::Values(ArgCase{R"({"rid":0})", 0}, ArgCase{R"({"rid":7})", 7},
                                           ArgCase{R"({"rid":4294967295})", 4294967295U},
                                           ArgCase{R"({"rid":4294967296})", std::nullopt},
                                           ArgCase{R"({"rid":-1})", std::nullopt},
                                           ArgCase{R"({"rid":1.5})", std::nullopt},
                                           ArgCase{R"({"rid":"1"})", std::nullopt},
                                           ArgCase{R"({"rid":null})", std::nullopt},
                                           ArgCase{R"({"other":1})", std::nullopt}));

TEST(WindowNavigation, StaysOnTheProgramsOwnContent) {
  for (const char* allowed : {"app://localhost/index.html", "app://localhost/",
                              "blob:app://localhost/4f1c-9", "about:blank", "about:srcdoc"}) {
    EXPECT_TRUE(window_may_navigate_to(allowed)) << allowed;
  }
  for (const char* refused :
       {"https://localhost:8443/", "http://example.com/", "file:///etc/passwd",
        "app://localhost.evil.example/", "app://localhost:8080/", "app://other/index.html",
        "blob:https://example.com/1", "data:text/html,hi", "javascript:alert(1)", "about:config",
        "app://localhost"}) {
    EXPECT_FALSE(window_may_navigate_to(refused)) << refused;
  }
}

TEST(WindowDownloads, OnlyABlobOfTheProgramsOwnPageMayBeSaved) {
  const std::string_view page = "app://localhost/index.html";
  EXPECT_TRUE(download_may_be_saved("blob:app://localhost/4f1c-9", page));
  for (const char* refused : {"app://localhost/index.html", "app://localhost/assets/index.js",
                              "https://localhost:9/x.pdf", "http://example.com/x.pdf",
                              "file:///etc/passwd", "data:application/pdf;base64,JVBERg==",
                              "blob:https://example.com/1", "blob:app://localhost.evil.example/1",
                              "blob:app://other/1", "blob:", "blob:blob:", "about:blank", ""}) {
    EXPECT_FALSE(download_may_be_saved(refused, page)) << refused;
  }
  // A blob of the program's origin, but the window shows something else.
  for (const char* other_page : {"about:blank", "https://example.com/", ""}) {
    EXPECT_FALSE(download_may_be_saved("blob:app://localhost/4f1c-9", other_page)) << other_page;
  }
}

// Path separators and control characters each become _, while spaces, umlauts and other characters
// are kept.
TEST(WindowDownloads, TheSaveDialogProposesOneFileName) {
  EXPECT_EQ(save_dialog_file_name("Angebot Müller & Söhne 2026-0142.pdf"),
            "Angebot Müller & Söhne 2026-0142.pdf");
  // The dots stay and only the slashes change, so the result is one name with no directory part.
  EXPECT_EQ(save_dialog_file_name("../../Lieferschein.pdf"), ".._.._Lieferschein.pdf");
  EXPECT_EQ(save_dialog_file_name("/etc/passwd"), "_etc_passwd");
  EXPECT_EQ(save_dialog_file_name("a\\b.pdf"), "a_b.pdf");
  // The 16-byte view includes the embedded zero: newline, tab, 0x7f and zero become four
  // underscores.
  EXPECT_EQ(save_dialog_file_name(std::string_view("Re\nchnung\t\x7f\0.pdf", 16)),
            "Re_chnung___.pdf");
  // Empty, . and .. fall back to the name Dokument.
  for (const char* nothing : {"", ".", ".."}) {
    EXPECT_EQ(save_dialog_file_name(nothing), "Dokument") << nothing;
  }
}

}  // namespace
}  // namespace hallwerk
