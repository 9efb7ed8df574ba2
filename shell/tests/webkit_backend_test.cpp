// The WebKitGTK backend in a real window (run under Xvfb): a test page served
// from the asset table calls through the invoke channel, receives native
// events and reports what it saw, including what the policy refused.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app_context.h"
#include "build_config.h"
#include "csp_hash.h"
#include "services/services.h"
#include "test_support.h"
#include "webkit/webkit_window_shell.h"

namespace hallwerk {
namespace {

using nlohmann::json;

// Only this inline script's hash is listed for the page, so of the two inline scripts in page_html
// this one must run and the other must be blocked.
constexpr std::string_view listed_inline = "window.listedRan = true;";

// The scripts of two frames that the page makes: a sandboxed srcdoc frame
// (an opaque origin) and a blob frame of the page's own origin. Each tries
// the invoke channel from its own window; the sandboxed one also through the
// top frame. Each reports to the page what happened.
constexpr std::string_view frame_attempts = R"JS(
const attempt = async (reach) => {
  try {
    const handler = reach();
    if (handler === undefined) return 'no handler';
    await handler.postMessage({ command: 'resources.close', args: { rid: 77 } });
    return 'called';
  } catch (error) {
    return 'refused: ' + error.name;
  }
};)JS";
// The hashes of both frame scripts are listed for /index.html, so their inline script elements run
// and what they report shows the invoke channel, not a blocked script.
const std::string srcdoc_script = std::string(frame_attempts) + R"JS(
(async () => parent.postMessage({ frame: 'srcdoc', own: await attempt(() => window.webkit?.messageHandlers?.hallwerk),
  top: await attempt(() => window.top.webkit?.messageHandlers?.hallwerk) }, '*'))();)JS";
const std::string blob_script = std::string(frame_attempts) + R"JS(
(async () => parent.postMessage({ frame: 'blob', own: await attempt(() => window.webkit?.messageHandlers?.hallwerk) }, '*'))();)JS";

// Runs its probes in a fixed order: each outcome turns a rejection into {error: message}, dispatch
// is the hook that collects native events, and events and frame reports are each awaited for up to
// 5 seconds. The finished report goes through updater.install, which ends the native loop.
constexpr std::string_view page_script_body = R"JS(
const post = (message) => window.webkit.messageHandlers.hallwerk.postMessage(message);
const outcome = async (message) => {
  try {
    return { value: await post(message) };
  } catch (error) {
    return { error: error instanceof Error ? error.message : `${typeof error}: ${String(error)}` };
  }
};
const events = [];
window.__hallwerkNative = {
  dispatch(channel, payload) { events.push({ channel, payload: JSON.parse(payload) }); },
};
const violations = [];
document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
(async () => {
  const report = {
    listedInlineRan: window.listedRan === true,
    unlistedInlineRan: window.unlistedRan === true,
    origin: location.origin,
    secure: window.isSecureContext,
  };
  report.version = await outcome({ command: 'app.version' });
  report.exit = await outcome({ command: 'process.exit' });
  report.unknown = await outcome({ command: 'window.close' });
  report.malformed = await outcome('app.version');
  report.badArgs = await outcome({ command: 'app.version', args: { extra: 1 } });
  report.dropped = await outcome({ command: 'updater.check' });
  report.download = await outcome({ command: 'updater.download', args: { rid: 1, onEvent: 7 } });
  const deadline = Date.now() + 5000;
  while (events.length < 3 && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  report.events = events;
  const frames = [];
  window.addEventListener('message', (event) => frames.push(event.data));
  const sandboxed = document.createElement('iframe');
  sandboxed.sandbox = 'allow-scripts';
  sandboxed.srcdoc = '<script>' + srcdocScript + '</scr' + 'ipt>';
  document.body.append(sandboxed);
  const blob = new Blob(['<script>' + blobScript + '</scr' + 'ipt>'], { type: 'text/html' });
  const blobFrame = document.createElement('iframe');
  blobFrame.src = URL.createObjectURL(blob);
  document.body.append(blobFrame);
  const framesDeadline = Date.now() + 5000;
  while (frames.length < 2 && Date.now() < framesDeadline) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  report.frames = frames.sort((a, b) => a.frame.localeCompare(b.frame));
  report.pageClose = await outcome({ command: 'resources.close', args: { rid: 78 } });
  const injected = document.createElement('script');
  injected.textContent = 'window.injectedRan = true;';
  document.head.append(injected);
  try {
    await fetch('https://example.invalid/data.json');
    report.foreignFetch = 'allowed';
  } catch {
    report.foreignFetch = 'refused';
  }
  await new Promise((resolve) => setTimeout(resolve, 200));
  report.injectedRan = window.injectedRan === true;
  report.violations = violations;
  await post({ command: 'updater.install', args: { report } });
})();
)JS";

// The page's module: the body above after the frames' scripts.
std::string page_script() {
  // dump() turns each frame script into a quoted, escaped string literal, so the page receives it
  // unchanged; the module's hash is taken over this whole text.
  return "const srcdocScript = " + json(srcdoc_script).dump() +
         ";\nconst blobScript = " + json(blob_script).dump() + ";\n" +
         std::string(page_script_body);
}

// The module loads from /assets/page.js, admitted through script_hashes, whereas the second inline
// script has no listed hash.
std::string page_html() {
  return "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Backend</title>"
         "<script>" +
         std::string(listed_inline) +
         "</script><script>window.unlistedRan = true;</script>"
         "<script type=\"module\" crossorigin src=\"/assets/page.js\"></script>"
         "</head><body><div id=\"root\"></div></body></html>";
}

TEST(WebKitBackend, PageCallsAndEventsThroughTheRealWebView) {
  testing::OwnedAssetTable owned;
  owned.add("/index.html", page_html());
  const std::string script = page_script();
  owned.add("/assets/page.js", script);
  // Hashes are taken over the exact texts the page serves, so editing a script changes its listed
  // hash with it.
  owned.table.script_hashes = {{HashKind::script, csp_sha256_source(script)}};
  owned.table.page_hashes["/index.html"] = {{HashKind::script, csp_sha256_source(listed_inline)},
                                            {HashKind::script, csp_sha256_source(srcdoc_script)},
                                            {HashKind::script, csp_sha256_source(blob_script)}};

  const AppContext context = build_app_context(embedded_build_config(), owned.table);
  InvokeRouter router(context.capabilities);
  register_version_service(router, "9.9.9");
  // Test services behind permitted commands: one that never answers, one
  // that sends events from a worker thread before answering there, and one
  // that takes the page's report and ends the loop.
  router.add("updater.check", [](const InvokeCall&) {});
  // The worker is joined after the loop, before any assertion can leave the test, since destroying
  // a joinable std::thread calls std::terminate.
  std::thread worker;
  router.add("updater.download", [&worker](const InvokeCall& call) {
    // The page passes onEvent 7, so all three events arrive on channel 7.
    const EventSink sink(call.events, *args::u32(call.args, "onEvent"));
    // sink and the responder are captured by value so they stay valid on the worker after the
    // handler returns.
    worker = std::thread([sink, responder = call.responder] {
      sink.send(json{{"event", "Started"}, {"data", {{"contentLength", 5}}}});
      sink.send(json{{"event", "Progress"}, {"data", {{"chunkLength", 5}}}});
      sink.send(json{{"event", "Finished"}});
      responder.resolve(json{{"downloaded", true}});
    });
  });
  // Counts the calls that reach the native side, by who made them.
  int frame_calls = 0;
  int page_calls = 0;
  router.add("resources.close", [&](const InvokeCall& call) {
    // rid 77 comes only from the frame scripts and 78 only from the page, so the two counters tell
    // whose calls got through.
    ++(call.args.value("rid", 0) == 77 ? frame_calls : page_calls);
    call.responder.resolve(nullptr);
  });
  std::optional<json> report;
  router.add("updater.install", [&report](const InvokeCall& call) {
    report = call.args.at("report");
    call.responder.resolve(nullptr);
    // Quitting the main loop makes shell->run return once the report is stored.
    gtk_main_quit();
  });

  const auto shell = make_webkit_window_shell();
  bool timed_out = false;
  // A 60-second guard quits the loop and sets timed_out, so a page that never reports fails the
  // test instead of hanging it.
  g_timeout_add_seconds(
      60,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  // Blocks in the GTK main loop until one of the two quit calls above.
  const auto error = shell->run(context, router);
  if (worker.joinable()) worker.join();

  // The streamed *error is evaluated only when the assertion fails, that is, when error holds a
  // value.
  ASSERT_FALSE(error.has_value()) << *error;
  ASSERT_FALSE(timed_out) << "the page never reported";
  ASSERT_TRUE(report.has_value());
  const json& r = *report;
  EXPECT_EQ(r["origin"], "app://localhost");
  EXPECT_EQ(r["secure"], true);
  EXPECT_EQ(r["listedInlineRan"], true) << "the page's listed inline hash was not admitted";
  EXPECT_EQ(r["unlistedInlineRan"], false);
  EXPECT_EQ(r["injectedRan"], false);
  EXPECT_EQ(r["foreignFetch"], "refused");
  EXPECT_EQ(r["version"], json({{"value", "9.9.9"}}));
  // process.exit is refused by the capability, window.close has no handler, a bare string is
  // malformed, the extra argument is invalid, and updater.check's handler drops the call without
  // answering.
  EXPECT_EQ(r["exit"], json({{"error", "command not allowed by the window's capability"}}));
  EXPECT_EQ(r["unknown"], json({{"error", "unknown command"}}));
  EXPECT_EQ(r["malformed"], json({{"error", "malformed invoke message"}}));
  EXPECT_EQ(r["badArgs"], json({{"error", "invalid arguments"}}));
  EXPECT_EQ(r["dropped"], json({{"error", "native service ended without an answer"}}));
  EXPECT_EQ(r["download"], json({{"value", {{"downloaded", true}}}}));
  // Frames reach no handler, and no call of theirs reaches the native side;
  // the page's own call still does.
  EXPECT_EQ(r["frames"], json::parse(R"([
              {"frame": "blob", "own": "no handler"},
              {"frame": "srcdoc", "own": "no handler", "top": "refused: SecurityError"}])"));
  EXPECT_EQ(frame_calls, 0);
  EXPECT_EQ(r["pageClose"], json({{"value", nullptr}}));
  EXPECT_EQ(page_calls, 1);
  // The page waits for the download to resolve and then for three events, so all must have
  // arrived, in the order the worker sent them.
  EXPECT_EQ(r["events"], json::parse(R"([
              {"channel": 7, "payload": {"event": "Started", "data": {"contentLength": 5}}},
              {"channel": 7, "payload": {"event": "Progress", "data": {"chunkLength": 5}}},
              {"channel": 7, "payload": {"event": "Finished"}}])"));
  const json& violations = r["violations"];
  // violatedDirective may name a narrower directive such as script-src-elem, so matching is by
  // prefix.
  const auto count = [&](std::string_view directive) {
    return std::count_if(violations.begin(), violations.end(), [&](const json& v) {
      return v.get<std::string>().starts_with(directive);
    });
  };
  // script-src is violated by the unlisted inline script and the injected one, connect-src by the
  // fetch to the foreign origin.
  EXPECT_GE(count("script-src"), 1) << violations.dump();
  EXPECT_GE(count("connect-src"), 1) << violations.dump();
}

}  // namespace
}  // namespace hallwerk

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
