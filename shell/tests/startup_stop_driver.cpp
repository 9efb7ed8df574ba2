// Runs the real start-up routine with one scenario applied to the build
// configuration, and a stand-in window shell that only reports that it ran.
// Usage: startup_stop_driver <scenario>
#include <sodium.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "app_context.h"
#include "asset_table.h"
#include "build_config.h"
#include "public_base64.h"
#include "startup.h"

namespace {

using hallwerk::BuildConfig;

// Returning a message reports an event-loop failure; returning nothing means success, and the
// printed line lets a caller see that the shell ran.
class StandInShell final : public hallwerk::WindowShell {
 public:
  explicit StandInShell(bool fail) : fail_(fail) {}
  std::optional<std::string> run(const hallwerk::AppContext& /*context*/,
                                 const hallwerk::InvokeRouter& /*router*/) override {
    if (fail_) return "the event loop failed";
    static_cast<void>(std::fputs("window shell ran\n", stdout));
    return std::nullopt;
  }

 private:
  bool fail_;
};

std::string encode(const std::string& bytes) {
  // The libsodium length includes a terminating NUL, which pop_back removes so the string holds
  // only Base64 text.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();
  return out;
}

std::string decode(const std::string& text) {
  // A text that isn't Base64 throws, so a broken scenario stops the driver instead of passing on
  // an empty key.
  const auto bytes = hallwerk::public_base64(text);
  if (!bytes) throw std::runtime_error("the configured key is not Base64");
  return {bytes->begin(), bytes->end()};
}

// The configured key file as comment line and decoded key bytes.
struct KeyFile {
  std::string comment;
  std::string key;
};

KeyFile key_file(const BuildConfig& config) {
  // The configured value is itself Base64, and decoding it gives the key file. The comment is
  // taken up to the first newline and the key is the Base64 text of the second line. With no
  // newline, find gives npos and npos + 1 wraps to 0, so the whole file is taken as both comment
  // and key line.
  const std::string file = decode(config.updater.pubkey);
  const std::size_t line_break = file.find('\n');
  std::string line = file.substr(line_break + 1);
  // Only one trailing newline is removed, so a second one stays in the line and its decode fails.
  if (line.ends_with('\n')) line.pop_back();
  return {file.substr(0, line_break), decode(line)};
}

void set_key(BuildConfig& config, const std::string& comment, const std::string& key) {
  // This is the inverse of key_file: the comment, a newline, the key's Base64 and a newline, all
  // encoded once more.
  config.updater.pubkey = encode(comment + "\n" + encode(key) + "\n");
}

using Change = std::function<void(BuildConfig&)>;

Change change_key(std::function<void(KeyFile&)> edit) {
  // The configuration is read, edited and rewritten in that order, so each edit works on decoded
  // bytes and the re-encoding rebuilds a well-formed file around them.
  return [edit = std::move(edit)](BuildConfig& config) {
    KeyFile file = key_file(config);
    edit(file);
    set_key(config, file.comment, file.key);
  };
}

std::string& capability_permission(BuildConfig& config, std::size_t index) {
  // Both lookups are bounds-checked and throw if the first capability or the permission index is
  // absent.
  return config.capabilities.at(0).permissions.at(index);
}

// Each entry maps a scenario name to one edit of the embedded configuration. The static table is
// built once on first use.
const std::map<std::string, Change, std::less<>>& scenarios() {
  static const std::map<std::string, Change, std::less<>> table{
      {"valid", [](BuildConfig&) {}},
      {"pubkey-two-trailing-newlines",
       [](BuildConfig& c) { c.updater.pubkey = encode(decode(c.updater.pubkey) + "\n"); }},
      {"pubkey-single-line",
       [](BuildConfig& c) { c.updater.pubkey = encode(encode(key_file(c).key) + "\n"); }},
      {"pubkey-comment", change_key([](KeyFile& f) { f.comment.replace(28, 6, "secret"); })},
      {"pubkey-not-ed25519", change_key([](KeyFile& f) { f.key[1] = 'D'; })},
      {"pubkey-41-bytes", change_key([](KeyFile& f) { f.key.pop_back(); })},
      {"pubkey-43-bytes", change_key([](KeyFile& f) { f.key.push_back('x'); })},
      {"pubkey-zero-key", change_key([](KeyFile& f) { f.key.replace(10, 32, 32, '\0'); })},
      {"pubkey-1028-chars",
       [](BuildConfig& c) {
         // 257 groups of four characters give a 1028-character value.
         c.updater.pubkey.clear();
         for (int i = 0; i < 257; ++i) c.updater.pubkey += "QUFB";
       }},
      {"pubkey-not-canonical",
       [](BuildConfig& c) {
         // The symbol before the padding gets non-zero unused bits.
         const std::string alphabet =
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
         std::string& text = c.updater.pubkey;
         // Trailing padding is skipped, so the change lands on the last data symbol.
         const std::size_t last = text.find_last_not_of('=');
         // Each symbol is replaced by the one after it in the alphabet.
         text[last] = alphabet.at(alphabet.find(text[last]) + 1);
       }},
      {"pubkey-not-utf8", change_key([](KeyFile& f) { f.comment += " \xff"; })},
      {"insecure-transport",
       [](BuildConfig& c) { c.updater.dangerous_insecure_transport_protocol = true; }},
      {"second-endpoint",
       [](BuildConfig& c) { c.updater.endpoints.push_back(c.updater.endpoints.at(0)); }},
      {"no-endpoint", [](BuildConfig& c) { c.updater.endpoints.clear(); }},
      {"endpoint-http",
       [](BuildConfig& c) { c.updater.endpoints = {"http://updates.example.com/metadata.json"}; }},
      {"endpoint-query",
       [](BuildConfig& c) {
         c.updater.endpoints = {"https://updates.example.com/metadata.json?x=1"};
       }},
      {"endpoint-fragment",
       [](BuildConfig& c) {
         c.updater.endpoints = {"https://updates.example.com/metadata.json#a"};
       }},
      {"endpoint-userinfo",
       [](BuildConfig& c) {
         c.updater.endpoints = {"https://deploy:pw@updates.example.com/metadata.json"};
       }},
      {"endpoint-no-host",
       [](BuildConfig& c) { c.updater.endpoints = {"https://:443/metadata.json"}; }},
      {"endpoint-empty-host",
       [](BuildConfig& c) { c.updater.endpoints = {"https:///metadata.json"}; }},
      {"endpoint-empty-fragment",
       [](BuildConfig& c) {
         c.updater.endpoints = {"https://updates.example.com/metadata.json#"};
       }},
      {"endpoint-port-0",
       [](BuildConfig& c) {
         c.updater.endpoints = {"https://updates.example.com:0/metadata.json"};
       }},
      {"release-with-certificate",
       [](BuildConfig& c) {
         c.release = true;
         c.extra_trusted_certificates = {{"localhost", "-----BEGIN CERTIFICATE-----"}};
       }},
      {"release-without-certificate",
       [](BuildConfig& c) {
         c.release = true;
         c.extra_trusted_certificates.clear();
       }},
      {"capability-extra-permission",
       [](BuildConfig& c) { c.capabilities.at(0).permissions.emplace_back("process:allow-exit"); }},
      {"capability-reordered",
       [](BuildConfig& c) { std::swap(capability_permission(c, 2), capability_permission(c, 3)); }},
      {"capability-second-window",
       [](BuildConfig& c) { c.capabilities.at(0).windows.emplace_back("settings"); }},
      {"capability-platform",
       [](BuildConfig& c) { c.capabilities.at(0).platforms.emplace_back("linux"); }},
      {"capability-identifier",
       [](BuildConfig& c) { c.capabilities.at(0).identifier = "default"; }},
      {"second-capability", [](BuildConfig& c) { c.capabilities.push_back(c.capabilities.at(0)); }},
      {"capability-remote",
       [](BuildConfig& c) {
         // The lists are assigned as whole vectors, which the capability holds as optionals.
         c.capabilities.at(0).remote_urls = std::vector<std::string>{"https://erp.example.com"};
       }},
      {"capability-webview",
       [](BuildConfig& c) { c.capabilities.at(0).webviews = std::vector<std::string>{"preview"}; }},
      {"capability-not-local", [](BuildConfig& c) { c.capabilities.at(0).local = false; }},
      {"second-window",
       [](BuildConfig& c) {
         // The copy keeps the first window's settings and only the label differs.
         c.windows.push_back(c.windows.at(0));
         c.windows.back().label = "settings";
       }},
      {"window-label", [](BuildConfig& c) { c.windows.at(0).label = "main"; }},
      {"no-window", [](BuildConfig& c) { c.windows.clear(); }},
      {"csp-wildcard", [](BuildConfig& c) { c.csp += "; font-src *"; }},
      {"csp-http", [](BuildConfig& c) { c.csp += "; img-src http://cdn.example.com"; }},
      {"csp-no-https-connect",
       [](BuildConfig& c) {
         // The whole policy is replaced by a policy with no connect-src directive.
         c.csp =
             "default-src 'self'; img-src 'self' asset: blob:; frame-src blob:; style-src "
             "'self' 'unsafe-inline'";
       }},
      {"unconvertible", [](BuildConfig& c) { c.windows.at(0).title += "\xc3"; }},
  };
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  // The span gives bounds-checked-looking indexing over argv; the size test below guards the case
  // of no arguments.
  const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
  const std::string scenario = arguments.size() > 1 ? arguments[1] : "";
  const auto found = scenarios().find(scenario);
  // These three scenarios aren't configuration edits, so they are matched by name rather than
  // through the table.
  const bool context_fails = scenario == "context-task-fails";
  const bool loop_fails = scenario == "event-loop-fails";
  const bool registration_fails = scenario == "service-registration-throws";
  if (found == scenarios().end() && !context_fails && !loop_fails && !registration_fails) {
    static_cast<void>(std::fputs("unknown scenario\n", stderr));
    // Exit status 2 sets a mistyped scenario apart from whatever status run returns.
    return 2;
  }
  // A scenario outside the table leaves the configuration untouched.
  const Change change = found == scenarios().end() ? Change([](BuildConfig&) {}) : found->second;
  hallwerk::Startup startup{
      .assets = hallwerk::embedded_asset_table(),
      .make_context =
          [change, context_fails](hallwerk::AssetTable assets) {
            // The throw happens before any configuration is built, so start-up sees the context
            // task itself fail.
            if (context_fails) throw std::runtime_error("context task aborted");
            BuildConfig config = hallwerk::embedded_build_config();
            change(config);
            return hallwerk::build_app_context(std::move(config), std::move(assets));
          },
      .make_shell = [loop_fails] { return std::make_unique<StandInShell>(loop_fails); },
      .restart = [] { return std::string("restart is not part of this test"); },
  };
  // Only this scenario replaces the service registration; the others keep whatever Startup
  // provides by default.
  if (registration_fails) {
    startup.register_services = [](hallwerk::InvokeRouter&, hallwerk::ResourceTable&,
                                   const hallwerk::AppContext&) {
      throw std::runtime_error("the update service could not be set up");
    };
  }
  // run's result becomes the process exit status that the calling test checks.
  return hallwerk::run(std::move(startup));
}
