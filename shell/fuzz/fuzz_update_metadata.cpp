// Fuzzes what an update server controls of the metadata: the document (read
// after its signature held, but a signing mistake must not crash the
// program) and the trusted comment with its expiry. An accepted timestamp
// has exactly one spelling.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update/update_metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto parsed = hallwerk::parse_update_metadata(text, hallwerk::update_platform);
  if (const auto* metadata = std::get_if<hallwerk::UpdateMetadata>(&parsed)) {
    if (metadata->package &&
        (metadata->package->size == 0 || metadata->package->size > hallwerk::max_package_bytes)) {
      std::abort();
    }
  }

  constexpr hallwerk::UpdateAudience audience{"hallwerk-desktop", "local.hallwerk.desktop"};
  if (const auto expires = hallwerk::metadata_comment_expiry(text, audience, "0.1.8")) {
    if (hallwerk::metadata_trusted_comment(audience, "0.1.8", *expires) != text) std::abort();
  }
  if (const auto time = hallwerk::parse_utc_timestamp(text)) {
    if (hallwerk::format_utc_timestamp(*time) != text) std::abort();
  }
  return 0;
}
