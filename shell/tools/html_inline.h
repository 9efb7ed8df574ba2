// Finds the inline scripts and styles of an HTML page, so that the packer can
// record their hashes for the page's content security policy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hallwerk {

enum class InlineKind { script, style };

struct InlineCode {
  InlineKind kind;
  std::string text;  // exactly the element's content
};

// Every <script> without a src attribute and every <style>, in page order.
// Comments are skipped; the content of a script or style element ends at the
// first closing tag of its kind, as in the HTML parser.
std::vector<InlineCode> find_inline_code(std::string_view html);

}  // namespace hallwerk
