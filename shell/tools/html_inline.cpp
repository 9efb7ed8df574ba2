/*
 * Scans HTML from left to right for script and style elements and returns the content of each
 * inline one. find_inline_code stops at each '<' and skips comments. It matches a start tag by
 * name regardless of case, then lets read_open_tag walk the attributes to the real '>' and note
 * any src. It then cuts the content up to the first matching closing tag. A truncated comment, tag
 * or element ends the scan, keeping what was found before it.
 */
#include "html_inline.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace hallwerk {
namespace {

// Goes through unsigned char so that bytes above 127 never reach std::tolower as negative values.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Compares lowercased text against word, so word must already be lowercase; at must not exceed
// text.size().
bool starts_with_ci(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(text[at + i]) != word[i]) return false;
  }
  return true;
}

std::size_t find_ci(std::string_view text, std::size_t from, std::string_view word) {
  for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
    if (starts_with_ci(text, i, word)) return i;
  }
  return std::string_view::npos;
}

struct OpenTag {
  std::size_t end;  // just after '>'
  bool has_src;
};

// Reads the attributes of a start tag from just after its name.
std::optional<OpenTag> read_open_tag(std::string_view html, std::size_t at) {
  bool has_src = false;
  std::size_t i = at;
  while (i < html.size()) {
    const char c = html[i];
    // Quoted values are skipped whole, so <script src='a>b'> ends at its last '>'.
    if (c == '>') return OpenTag{i + 1, has_src};
    if (is_space(c) || c == '/') {
      ++i;
      continue;
    }
    const std::size_t name_start = i;
    while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>' &&
           html[i] != '/') {
      ++i;
    }
    std::string name(html.substr(name_start, i - name_start));
    std::transform(name.begin(), name.end(), name.begin(), lower);
    if (name == "src") has_src = true;
    while (i < html.size() && is_space(html[i])) ++i;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && is_space(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const std::size_t close = html.find(html[i], i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        i = close + 1;
      } else {
        while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<InlineCode> find_inline_code(std::string_view html) {
  std::vector<InlineCode> found;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i).starts_with("<!--")) {
      const std::size_t end = html.find("-->", i + 4);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    std::optional<InlineKind> kind;
    std::string_view name;
    for (const auto& [candidate, candidate_kind] :
         {std::pair{std::string_view("script"), InlineKind::script},
          std::pair{std::string_view("style"), InlineKind::style}}) {
      // The name must end the text or be followed by whitespace, '>' or '/', so <scripts> and
      // <styled> are not taken, while <SCRIPT> is.
      const std::size_t after = i + 1 + candidate.size();
      if (starts_with_ci(html, i + 1, candidate) &&
          (after == html.size() || is_space(html[after]) || html[after] == '>' ||
           html[after] == '/')) {
        kind = candidate_kind;
        name = candidate;
      }
    }
    if (!kind) {
      ++i;
      continue;
    }
    const auto tag = read_open_tag(html, i + 1 + name.size());
    if (!tag) break;
    const std::string closing = "</" + std::string(name);
    const std::size_t end = find_ci(html, tag->end, closing);
    if (end == std::string_view::npos) break;
    // Scripts with src are still jumped over as a whole; only their text is left out of the
    // result.
    if (*kind == InlineKind::style || !tag->has_src) {
      // For <style>a{}</style>, the tag ends at 7, the closing tag starts at 10, and the text is
      // a{}.
      found.push_back({*kind, std::string(html.substr(tag->end, end - tag->end))});
    }
    // Resumes just past the name in the closing tag; its remaining '>' holds no '<' and is passed
    // over.
    i = end + closing.size();
  }
  return found;
}

}  // namespace hallwerk
