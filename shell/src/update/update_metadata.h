// The update endpoint's metadata document, the platform name of this build
// and the trusted comments that bind signatures to what they sign.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "update/minisign.h"
#include "update/update_error.h"

namespace hallwerk {

// The platform key of this build in the metadata's "platforms" object.
#if defined(__x86_64__)
inline constexpr std::string_view update_platform = "linux-x86_64";
#elif defined(__aarch64__)
inline constexpr std::string_view update_platform = "linux-aarch64";
#else
#error "no update platform name for this architecture"
#endif

inline constexpr std::size_t max_metadata_bytes = std::size_t{64} * 1024;
// A signature file is a few hundred bytes.
inline constexpr std::size_t max_signature_file_bytes = 4096;
// No package is larger, whatever the metadata declares.
inline constexpr std::uint64_t max_package_bytes = std::uint64_t{256} * 1024 * 1024;

struct UpdatePackage {
  std::string url;
  std::uint64_t size = 0;
  MinisignSignature signature;
};

struct UpdateMetadata {
  std::string version;
  std::optional<std::string> notes;
  // The entry of the requested platform, when the metadata has one.
  std::optional<UpdatePackage> package;
};

// Reads metadata whose signature has been verified. Unknown members are
// ignored, so that later metadata can add some.
std::variant<UpdateMetadata, UpdateError> parse_update_metadata(std::string_view text,
                                                                std::string_view platform);

// Who a signature is for: the product (package name) and the deployment
// (bundle identifier), so that a genuine package of another product or of
// another deployment signed with the same key is refused.
struct UpdateAudience {
  std::string_view product;
  std::string_view bundle;
};

// The metadata's trusted comment: product, deployment, version and the time
// after which the document is refused, so that a server cannot replay an old
// document for ever.
std::string metadata_trusted_comment(UpdateAudience audience, std::string_view version,
                                     std::chrono::sys_seconds expires);
// The expiry of a metadata trusted comment that binds exactly this audience
// and version; nothing for any other comment.
std::optional<std::chrono::sys_seconds> metadata_comment_expiry(std::string_view comment,
                                                                UpdateAudience audience,
                                                                std::string_view version);
// The trusted comment that a package's signature must carry.
std::string package_trusted_comment(UpdateAudience audience, std::string_view version,
                                    std::string_view platform);

// UTC timestamps as trusted comments carry them: YYYY-MM-DDTHH:MM:SSZ.
std::string format_utc_timestamp(std::chrono::sys_seconds time);
std::optional<std::chrono::sys_seconds> parse_utc_timestamp(std::string_view text);

}  // namespace hallwerk
