// What the update URL rules need to know of a URL: libcurl's URL API reads
// it, and the raw text adds what libcurl forgets (an empty fragment or
// query, an empty authority that libcurl fills with the first path segment).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hallwerk {

struct UrlFacts {
  std::string scheme;  // lower case
  // Empty when the authority is empty ("https:///path").
  std::string host;
  // Present when the URL names a port; 0 for "0" and any spelling of it.
  std::optional<unsigned> port;
  // Present when the URL has user information, even an empty one ("@host").
  std::optional<std::string> user;
  bool password = false;
  bool query = false;     // also an empty one ("path?")
  bool fragment = false;  // also an empty one ("path#")
};

// Nothing when libcurl cannot parse the text as an absolute URL.
std::optional<UrlFacts> read_url(std::string_view text);

}  // namespace hallwerk
