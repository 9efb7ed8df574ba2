#include "webkit/webkit_window_shell.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "asset_serving.h"
#include "webkit/bridge_scripts.h"

namespace hallwerk {
namespace {

// The page reaches the native side through
// window.webkit.messageHandlers.hallwerk.postMessage(message).
constexpr const char* message_handler_name = "hallwerk";

// Events reach the page as arguments of this function body: no script text is
// built from data. The bridge core installs window.__hallwerkNative.
constexpr const char* deliver_event_body =
    "const target = window.__hallwerkNative;"
    "if (target !== undefined && target !== null) target.dispatch(channel, payload);";

template <typename T>
struct GObjectUnref {
  void operator()(T* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

// Runs work on the main loop; at once when already there.
void run_on_main(std::function<void()> work) {
  auto boxed = std::make_unique<std::function<void()>>(std::move(work));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed.release(),
      [](gpointer data) {
        const std::unique_ptr<std::function<void()>> owned(
            static_cast<std::function<void()>*>(data));
      });
}

// The page's pending call; released on the main loop.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* js;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* context)
      : reply(webkit_script_message_reply_ref(r)), js(JSC_CONTEXT(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  PendingReply(PendingReply&&) = delete;
  PendingReply& operator=(PendingReply&&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  }
};

class WebKitReply final : public InvokeReply {
 public:
  WebKitReply(WebKitScriptMessageReply* reply, JSCContext* js)
      : pending_(std::make_shared<PendingReply>(reply, js)) {}
  WebKitReply(const WebKitReply&) = delete;
  WebKitReply& operator=(const WebKitReply&) = delete;
  WebKitReply(WebKitReply&&) = delete;
  WebKitReply& operator=(WebKitReply&&) = delete;
  ~WebKitReply() override {
    if (pending_) run_on_main([pending = std::move(pending_)] {});
  }

  void resolve(std::string json_text) override {
    run_on_main([pending = std::move(pending_), text = std::move(json_text)] {
      const GObjectPtr<JSCValue> value(jsc_value_new_from_json(pending->js, text.c_str()));
      if (value) {
        webkit_script_message_reply_return_value(pending->reply, value.get());
      } else {
        webkit_script_message_reply_return_error_message(pending->reply,
                                                         invoke_errors::service_failed.data());
      }
    });
  }

  void reject(std::string message) override {
    run_on_main([pending = std::move(pending_), text = std::move(message)] {
      webkit_script_message_reply_return_error_message(pending->reply, text.c_str());
    });
  }

 private:
  std::shared_ptr<PendingReply> pending_;
};

// Delivers native events into the page of one view; silent once the view is
// gone.
class ViewEvents final : public EventEmitter, public std::enable_shared_from_this<ViewEvents> {
 public:
  explicit ViewEvents(WebKitWebView* view) : view_(view) {}

  void emit(std::uint32_t channel, std::string payload_json) override {
    run_on_main([self = weak_from_this(), channel, payload = std::move(payload_json)] {
      const auto events = self.lock();
      if (!events || events->view_ == nullptr) return;
      GVariantBuilder builder;
      g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
      g_variant_builder_add(&builder, "{sv}", "channel", g_variant_new_uint32(channel));
      g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(payload.c_str()));
      webkit_web_view_call_async_javascript_function(events->view_, deliver_event_body, -1,
                                                     g_variant_builder_end(&builder), nullptr,
                                                     nullptr, nullptr, nullptr, nullptr);
    });
  }

  // Main loop only.
  void detach() { view_ = nullptr; }

 private:
  WebKitWebView* view_;
};

// Writes the download where the user chose (the dialog asked before
// replacing a file), or ends it when there is no such place.
void save_or_cancel(WebKitDownload* download, const char* path) {
  if (path != nullptr) {
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, path);
  } else {
    webkit_download_cancel(download);
  }
}

#ifdef HALLWERK_ALLOW_AUTOMATION
// The automation build's stand-in for the user at the save dialog, for the
// desktop tests: with HALLWERK_AUTOMATION_SAVE_DIALOG naming a directory,
// the proposed name is appended to <dir>/asked, and <dir>/answer decides:
// "save" saves to <dir>/<name>, anything else cancels. Without it the real
// dialog shows. The release program has none of this.
bool answer_save_dialog_for_automation(WebKitDownload* download, const std::string& name) {
  const char* dir = g_getenv("HALLWERK_AUTOMATION_SAVE_DIALOG");
  if (dir == nullptr || *dir == '\0') return false;
  const std::string base(dir);
  if (FILE* asked = std::fopen((base + "/asked").c_str(), "a")) {
    static_cast<void>(std::fprintf(asked, "%s\n", name.c_str()));
    static_cast<void>(std::fclose(asked));
  }
  gchar* answer = nullptr;
  const bool save = g_file_get_contents((base + "/answer").c_str(), &answer, nullptr, nullptr) &&
                    std::string_view(answer).starts_with("save");
  g_free(answer);
  const std::string path = base + "/" + name;
  save_or_cancel(download, save ? path.c_str() : nullptr);
  g_object_unref(download);
  return true;
}
#endif

// What makes the window lighter and faster to start; each is measured in
// `make bench`. All are on in the program; the automation build can switch
// single ones off for that comparison (HALLWERK_AUTOMATION_WITHOUT_LEVERS, a
// comma-separated list of the names below).
struct Levers {
  // "software-rendering": paint without GPU compositing. The page is a form
  // application with no 3D, video or heavy animation; GL compositing costs
  // the web process its largest buffers and slows its start.
  bool software_rendering = true;
  // "document-cache-model": one document, never navigated away from, so no
  // page cache and the smallest memory cache.
  bool document_cache_model = true;
  // "unused-features-off": web features the program never uses (WebGL,
  // media, Web Audio, WebRTC, media capture, encrypted media, the
  // back-forward cache, site quirks).
  bool unused_features_off = true;
  // "memory-pressure": the web process frees caches and collects garbage
  // early, well before its memory grows.
  bool memory_pressure = true;
};

Levers configured_levers() {
  Levers levers;
#ifdef HALLWERK_ALLOW_AUTOMATION
  if (const char* without = g_getenv("HALLWERK_AUTOMATION_WITHOUT_LEVERS")) {
    const std::string list = std::string(",") + without + ",";
    const auto off = [&](std::string_view name) {
      return list.find("," + std::string(name) + ",") != std::string::npos;
    };
    levers.software_rendering = !off("software-rendering");
    levers.document_cache_model = !off("document-cache-model");
    levers.unused_features_off = !off("unused-features-off");
    levers.memory_pressure = !off("memory-pressure");
  }
#endif
  return levers;
}

// The web process may use up to 256 MiB; from a third of that on it frees
// caches, from a half on it does so urgently.
constexpr guint web_process_memory_limit_mib = 256;

void switch_off_unused_features(WebKitSettings* settings) {
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_enable_mediasource(settings, FALSE);
  webkit_settings_set_enable_encrypted_media(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_webrtc(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_site_specific_quirks(settings, FALSE);
}

// Menu entries that would navigate, open windows or save files: none of them
// has a place in this program.
bool context_action_allowed(WebKitContextMenuAction action) {
  static constexpr std::array<WebKitContextMenuAction, 15> removed{
      WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
      WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
      WEBKIT_CONTEXT_MENU_ACTION_STOP,
      WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
  };
  return std::find(removed.begin(), removed.end(), action) == removed.end();
}

#ifdef HALLWERK_ALLOW_AUTOMATION
// Major, minor and micro number of a semantic version.
std::optional<std::array<guint64, 3>> version_numbers(std::string_view version) {
  std::array<guint64, 3> numbers{};
  const char* at = version.data();
  const char* end = version.data() + version.size();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto [next, error] = std::from_chars(at, end, numbers.at(i));
    if (error != std::errc()) return std::nullopt;
    at = next;
    if (i + 1 < numbers.size()) {
      if (at == end || *at != '.') return std::nullopt;
      ++at;
    }
  }
  return numbers;
}
#endif

class WebKitWindowShell final : public WindowShell {
 public:
  std::optional<std::string> run(const AppContext& context, const InvokeRouter& router) override;

 private:
  static void on_app_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_invoke(WebKitUserContentManager* manager, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                                  WebKitHitTestResult* hit, gpointer self);
  static void on_view_destroyed(GtkWidget* view, gpointer self);
  static void on_download_started(WebKitWebContext* web_context, WebKitDownload* download,
                                  gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested_filename,
                                        gpointer self);
  static void on_save_response(GtkNativeDialog* dialog, gint response, gpointer unused);
#ifdef HALLWERK_ALLOW_AUTOMATION
  static void on_automation_started(WebKitWebContext* web_context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession* session,
                                                      gpointer self);
  static void on_view_close(WebKitWebView* view, gpointer self);
#endif

  std::optional<std::string> create_web_context();
  void create_main_window(const WindowConfig& config);
  static void add_bridge_scripts(WebKitUserContentManager* content);

  const AppContext* context_ = nullptr;
  const InvokeRouter* router_ = nullptr;
  const Levers levers_ = configured_levers();
  std::string window_label_;
  GObjectPtr<WebKitWebContext> web_context_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::shared_ptr<ViewEvents> events_;
};

std::optional<std::string> WebKitWindowShell::run(const AppContext& context,
                                                  const InvokeRouter& router) {
  context_ = &context;
  router_ = &router;
  if (context.config.windows.empty()) return "no window configured";

  g_set_prgname(context.config.identifier.c_str());
  g_set_application_name(context.package.product_name.c_str());
  if (gtk_init_check(nullptr, nullptr) == FALSE) return "cannot open the display";
  // The save dialog would otherwise remember files in the user's recent list.
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);

  if (auto error = create_web_context()) return error;
  create_main_window(context.config.windows.front());
  gtk_main();
  return std::nullopt;
}

std::optional<std::string> WebKitWindowShell::create_web_context() {
  // Ephemeral: no cache, cookies, storage or credentials ever reach the disk.
  const GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new_ephemeral());
  WebKitMemoryPressureSettings* memory = nullptr;
  if (levers_.memory_pressure) {
    memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, web_process_memory_limit_mib);
    webkit_memory_pressure_settings_set_conservative_threshold(memory, 1.0 / 3.0);
    webkit_memory_pressure_settings_set_strict_threshold(memory, 0.5);
  }
  web_context_.reset(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                      "memory-pressure-settings", memory, nullptr)));
  if (memory != nullptr) webkit_memory_pressure_settings_free(memory);
  if (levers_.document_cache_model) {
    webkit_web_context_set_cache_model(web_context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  }
  webkit_web_context_register_uri_scheme(web_context_.get(), std::string(app_scheme).c_str(),
                                         on_app_request, this, nullptr);
  // A secure context, so the page has the crypto and fetch features of https.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(web_context_.get()), std::string(app_scheme).c_str());
  for (const auto& trusted : context_->config.extra_trusted_certificates) {
    GError* raw_error = nullptr;
    const GObjectPtr<GTlsCertificate> certificate(
        g_tls_certificate_new_from_pem(trusted.pem.c_str(), -1, &raw_error));
    const std::unique_ptr<GError, GErrorFree> error(raw_error);
    if (!certificate) return "the embedded test certificate is unreadable";
    webkit_web_context_allow_tls_certificate_for_host(web_context_.get(), certificate.get(),
                                                      trusted.host.c_str());
  }
  g_signal_connect(web_context_.get(), "download-started", G_CALLBACK(on_download_started), this);
#ifdef HALLWERK_ALLOW_AUTOMATION
  webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
  g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(on_automation_started),
                   this);
#endif
  return std::nullopt;
}

void WebKitWindowShell::create_main_window(const WindowConfig& config) {
  window_label_ = config.label;

  const GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), config.devtools ? TRUE : FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), FALSE);
  if (levers_.software_rendering) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  if (levers_.unused_features_off) switch_off_unused_features(settings.get());

  const GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  const std::string invoke_signal =
      std::string("script-message-with-reply-received::") + message_handler_name;
  g_signal_connect(content.get(), invoke_signal.c_str(), G_CALLBACK(on_invoke), this);
  // The handler exists only in the bridge's own script world, which only the
  // top frame's relay enters: WebKit offers a handler to every frame of its
  // world and cannot tell them apart when a message arrives.
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content.get(), message_handler_name, bridge_scripts::world);
  add_bridge_scripts(content.get());

#ifdef HALLWERK_ALLOW_AUTOMATION
  constexpr gboolean automated = TRUE;
#else
  constexpr gboolean automated = FALSE;
#endif
  // The view is owned by the window once added; the floating reference is
  // sunk there.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(), "settings", settings.get(),
      "user-content-manager", content.get(), "is-controlled-by-automation", automated, nullptr));
  events_ = std::make_shared<ViewEvents>(view_);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(on_context_menu), this);
  g_signal_connect(view_, "destroy", G_CALLBACK(on_view_destroyed), this);
#ifdef HALLWERK_ALLOW_AUTOMATION
  // Lets WebDriver end the program by deleting its session.
  g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
#endif

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, config.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, config.decorations ? TRUE : FALSE);
  gtk_window_set_deletable(window, config.closable ? TRUE : FALSE);
  gtk_window_set_keep_above(window, config.always_on_top ? TRUE : FALSE);
  gtk_window_set_keep_below(window, config.always_on_bottom ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_focus_on_map(window, config.focus ? TRUE : FALSE);
  gtk_window_set_position(window, config.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  if (config.visible_on_all_workspaces) gtk_window_stick(window);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  const std::string entry = std::string(app_origin) + "/" + config.url;
  webkit_web_view_load_uri(view_, entry.c_str());
  if (config.visible) {
    gtk_widget_show_all(window_);
    if (config.focus) gtk_window_present(window);
  }
}

void WebKitWindowShell::add_bridge_scripts(WebKitUserContentManager* content) {
  // Only documents of the program's own origin get the bridge.
  const std::string own_pages = std::string(app_origin) + "/*";
  const std::array<const char*, 2> allowed{own_pages.c_str(), nullptr};
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      bridge_scripts::relay, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, bridge_scripts::world, allowed.data(), nullptr);
  WebKitUserScript* shim =
      webkit_user_script_new(bridge_scripts::shim, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed.data(), nullptr);
  webkit_user_content_manager_add_script(content, relay);
  webkit_user_content_manager_add_script(content, shim);
  webkit_user_script_unref(relay);
  webkit_user_script_unref(shim);
}

void WebKitWindowShell::on_app_request(WebKitURISchemeRequest* request, gpointer self) {
  const auto* shell = static_cast<WebKitWindowShell*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<ServedAsset> served;
  if (uri != nullptr && path != nullptr && is_app_origin_url(uri)) {
    served = serve_asset(shell->context_->assets, shell->context_->config.csp, path);
  }
  if (!served) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const std::size_t size = served->body.size();
  GBytes* bytes = g_bytes_new(served->body.data(), size);
  const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  const GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), SOUP_STATUS_OK, nullptr);
  // The content type must sit in the headers: once headers are set, WebKit
  // ignores the response's separate content type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (served->content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                served->content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

gboolean WebKitWindowShell::on_invoke(WebKitUserContentManager* /*manager*/, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self) {
  const auto* shell = static_cast<WebKitWindowShell*>(self);
  const Responder responder(std::make_unique<WebKitReply>(reply, jsc_value_get_context(message)));
  const char* page = webkit_web_view_get_uri(shell->view_);
  const InvokeSource source{shell->window_label_, page != nullptr && is_app_origin_url(page)};
  char* raw_text = jsc_value_to_json(message, 0);
  if (raw_text == nullptr) {
    responder.reject(invoke_errors::malformed_message);
    return TRUE;
  }
  const std::string text(raw_text);
  g_free(raw_text);
  shell->router_->dispatch(source, text, responder, shell->events_);
  return TRUE;
}

gboolean WebKitWindowShell::on_decide_policy(WebKitWebView* /*view*/,
                                             WebKitPolicyDecision* decision,
                                             WebKitPolicyDecisionType type, gpointer /*self*/) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri != nullptr && window_may_navigate_to(uri)) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // One window only.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      // What the view cannot show would become a download: nothing is saved.
      if (webkit_response_policy_decision_is_mime_type_supported(
              WEBKIT_RESPONSE_POLICY_DECISION(decision)) == FALSE) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

gboolean WebKitWindowShell::on_context_menu(WebKitWebView* /*view*/, WebKitContextMenu* menu,
                                            GdkEvent* /*event*/, WebKitHitTestResult* /*hit*/,
                                            gpointer /*self*/) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  bool previous_was_separator = true;
  for (GList* node = items; node != nullptr; node = node->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    const bool separator = webkit_context_menu_item_is_separator(item) != FALSE;
    if ((separator && previous_was_separator) ||
        (!separator && !context_action_allowed(webkit_context_menu_item_get_stock_action(item)))) {
      webkit_context_menu_remove(menu, item);
      continue;
    }
    previous_was_separator = separator;
  }
  g_list_free(items);
  WebKitContextMenuItem* last = webkit_context_menu_last(menu);
  if (last != nullptr && webkit_context_menu_item_is_separator(last) != FALSE) {
    webkit_context_menu_remove(menu, last);
  }
  // No menu at all rather than an empty one.
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

void WebKitWindowShell::on_view_destroyed(GtkWidget* /*view*/, gpointer self) {
  auto* shell = static_cast<WebKitWindowShell*>(self);
  shell->events_->detach();
  shell->view_ = nullptr;
}

void WebKitWindowShell::on_download_started(WebKitWebContext* /*web_context*/,
                                            WebKitDownload* download, gpointer self) {
  auto* shell = static_cast<WebKitWindowShell*>(self);
  // Only a document that the page made and the user asked to save goes to
  // the save dialog; the client keeps nothing on disk by itself.
  const char* url = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const char* page = shell->view_ != nullptr ? webkit_web_view_get_uri(shell->view_) : nullptr;
  if (webkit_download_get_web_view(download) != shell->view_ || url == nullptr || page == nullptr ||
      !download_may_be_saved(url, page)) {
    webkit_download_cancel(download);
    return;
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
}

gboolean WebKitWindowShell::on_decide_destination(WebKitDownload* download,
                                                  const gchar* suggested_filename, gpointer self) {
  auto* shell = static_cast<WebKitWindowShell*>(self);
  const std::string name =
      save_dialog_file_name(suggested_filename != nullptr ? suggested_filename : "");
  // The download waits, held by the dialog, until the dialog is answered.
  g_object_ref(download);
#ifdef HALLWERK_ALLOW_AUTOMATION
  if (answer_save_dialog_for_automation(download, name)) return TRUE;
#endif
  // The system's save dialog (a desktop portal where there is one), modal to
  // the window.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      "Dokument speichern", shell->window_ != nullptr ? GTK_WINDOW(shell->window_) : nullptr,
      GTK_FILE_CHOOSER_ACTION_SAVE, "_Speichern", "_Abbrechen");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  // Documents go to the user's documents folder unless the user picks another.
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  const bool has_documents =
      documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR) != FALSE;
  gtk_file_chooser_set_current_folder(chooser, has_documents ? documents : g_get_home_dir());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_object_set_data_full(G_OBJECT(dialog), "hallwerk-download", download, g_object_unref);
  g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), nullptr);
  // The dialog's own reference is dropped when it is answered.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return TRUE;
}

void WebKitWindowShell::on_save_response(GtkNativeDialog* dialog, gint response,
                                         gpointer /*unused*/) {
  auto* download =
      static_cast<WebKitDownload*>(g_object_get_data(G_OBJECT(dialog), "hallwerk-download"));
  gchar* path = response == GTK_RESPONSE_ACCEPT
                    ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))
                    : nullptr;
  save_or_cancel(download, path);
  g_free(path);
  gtk_native_dialog_destroy(dialog);
  // Also drops the download the dialog held.
  g_object_unref(dialog);
}

#ifdef HALLWERK_ALLOW_AUTOMATION
void WebKitWindowShell::on_automation_started(WebKitWebContext* /*web_context*/,
                                              WebKitAutomationSession* session, gpointer self) {
  const auto* shell = static_cast<WebKitWindowShell*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, shell->context_->package.product_name.c_str());
  if (const auto version = version_numbers(shell->context_->package.version)) {
    webkit_application_info_set_version(info, (*version)[0], (*version)[1], (*version)[2]);
  }
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), self);
}

WebKitWebView* WebKitWindowShell::on_automation_create_web_view(
    WebKitAutomationSession* /*session*/, gpointer self) {
  return static_cast<WebKitWindowShell*>(self)->view_;
}

void WebKitWindowShell::on_view_close(WebKitWebView* /*view*/, gpointer self) {
  auto* shell = static_cast<WebKitWindowShell*>(self);
  if (shell->window_ != nullptr) gtk_widget_destroy(shell->window_);
  shell->window_ = nullptr;
}
#endif

}  // namespace

std::unique_ptr<WindowShell> make_webkit_window_shell() {
  return std::make_unique<WebKitWindowShell>();
}

}  // namespace hallwerk
