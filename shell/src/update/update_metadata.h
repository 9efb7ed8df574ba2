// The update endpoint's metadata document, the platform name of this build
// and the trusted comments that bind signatures to what they sign.
#pragma once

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

// The trusted comment that the metadata's signature must carry.
std::string metadata_trusted_comment(std::string_view product, std::string_view version);
// The trusted comment that a package's signature must carry.
std::string package_trusted_comment(std::string_view product, std::string_view version,
                                    std::string_view platform);

}  // namespace hallwerk
