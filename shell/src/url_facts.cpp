/*
 * Reads a URL through libcurl's URL handle and then corrects the result from the raw text.
 * read_url hands the whole text to a CURLU handle, reads each component through part(), and
 * patches host, query and fragment where libcurl's view differs from what was written. Both the
 * handle and each string libcurl returns are released by unique_ptr deleters.
 */
#include "url_facts.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>

namespace hallwerk {
namespace {

struct CurlUrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlFree {
  void operator()(char* text) const { curl_free(text); }
};

// Nothing when libcurl reports an error or no text; the libcurl-allocated string is copied, then
// freed by the deleter.
std::optional<std::string> part(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  const CURLUcode code = curl_url_get(url, which, &raw, 0);
  const std::unique_ptr<char, CurlFree> text(raw);
  if (code != CURLUE_OK || text == nullptr) return std::nullopt;
  return std::string(text.get());
}

// ASCII-only and independent of the locale; bytes outside A-Z pass through unchanged.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// The authority of "scheme://authority/...", or nothing without "//".
std::optional<std::string_view> raw_authority(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.substr(colon + 1, 2) != "//") return std::nullopt;
  const std::string_view rest = text.substr(colon + 3);
  return rest.substr(0, std::min(rest.find_first_of("/?#\\"), rest.size()));
}

}  // namespace

std::optional<UrlFacts> read_url(std::string_view text) {
  const std::unique_ptr<CURLU, CurlUrlCleanup> url(curl_url());
  const std::string owned(text);
  // An embedded NUL would cut the C string short, so such text is refused;
  // CURLU_NON_SUPPORT_SCHEME lets any scheme parse, leaving the scheme to the caller's rules.
  if (!url || owned.find('\0') != std::string::npos ||
      curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
          CURLUE_OK) {
    return std::nullopt;
  }
  UrlFacts facts;
  facts.scheme = lower(part(url.get(), CURLUPART_SCHEME).value_or(""));
  // libcurl reads "https:///metadata.json" as the host "metadata.json".
  const auto authority = raw_authority(text);
  if (authority && !authority->empty()) facts.host = part(url.get(), CURLUPART_HOST).value_or("");
  if (const auto port = part(url.get(), CURLUPART_PORT)) {
    unsigned number = 0;
    const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), number);
    // Port text that is not wholly a decimal unsigned, or that overflows, is stored as 0.
    facts.port = error == std::errc() && end == port->data() + port->size() ? number : 0U;
  }
  facts.user = part(url.get(), CURLUPART_USER);
  facts.password = part(url.get(), CURLUPART_PASSWORD).has_value();
  // An empty query or fragment is still one, though libcurl drops the latter.
  facts.fragment = text.find('#') != std::string_view::npos;
  // A '?' counts only before the first '#', so "p#a?b" has a fragment but no query.
  facts.query = part(url.get(), CURLUPART_QUERY).has_value() ||
                text.substr(0, text.find('#')).find('?') != std::string_view::npos;
  return facts;
}

}  // namespace hallwerk
