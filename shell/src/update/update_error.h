// Failures of the update service: a stable English message and the failure
// class that the page's update port maps it to.
#pragma once

#include <string>
#include <string_view>

namespace hallwerk {

// install_denied and install_failed are chosen by errno in the installer's failure(): EACCES,
// EPERM and EROFS count as denied, every other errno as failed.
enum class UpdateCode {
  unavailable,
  network,
  invalid_metadata,
  untrusted_artifact,
  install_denied,
  install_failed,
  restart_failed,
};

// The code as the page knows it, for example "UNTRUSTED_ARTIFACT".
std::string_view update_code_name(UpdateCode code);

// message is one of the update_messages texts. The installer appends the operating system's
// reason, taken from std::generic_category, to texts ending in ": ".
struct UpdateError {
  std::string message;
  UpdateCode code;

  // Compares message and code. Two errors with the same code but a different appended reason are
  // unequal.
  bool operator==(const UpdateError&) const = default;
};

// Every message the update service answers with. Texts that end in ": " are
// followed by the operating system's reason.
namespace update_messages {
// Transport (metadata, its signature and the package).
inline constexpr std::string_view not_https = "update URL is not an https URL";
inline constexpr std::string_view timed_out = "update server did not answer in time";
inline constexpr std::string_view unreachable = "update server could not be reached";
inline constexpr std::string_view tls_failed = "secure connection to the update server failed";
inline constexpr std::string_view redirect =
    "update server answered with a redirect, which is refused";
inline constexpr std::string_view http_status = "update server answered with HTTP status ";
inline constexpr std::string_view cut_off = "update transfer was cut off";
inline constexpr std::string_view transfer_failed = "update transfer failed";
// Signatures.
inline constexpr std::string_view signature_malformed = "update signature is malformed";
inline constexpr std::string_view signature_legacy =
    "update signature uses the legacy minisign form Ed, which is refused";
inline constexpr std::string_view signature_other_key =
    "update signature was made with another key";
inline constexpr std::string_view signature_mismatch =
    "update signature does not match the signed content";
inline constexpr std::string_view signature_comment_forged =
    "update signature's trusted comment does not verify";
inline constexpr std::string_view signature_comment_mismatch =
    "update signature's trusted comment does not name this product, version and platform";
inline constexpr std::string_view key_unusable = "update signing key is unusable";
inline constexpr std::string_view transfers_unprepared =
    "update service could not prepare its transfers";
// Metadata.
inline constexpr std::string_view metadata_too_large = "update metadata is larger than 64 KiB";
inline constexpr std::string_view metadata_not_json = "update metadata is not valid JSON";
inline constexpr std::string_view metadata_form =
    "update metadata is missing field or has an invalid type";
inline constexpr std::string_view metadata_version =
    "update metadata has an invalid value: version";
inline constexpr std::string_view metadata_expired = "update metadata has expired";
inline constexpr std::string_view metadata_platform =
    "update platform not found in the update metadata";
// read_package returns this when is_update_url refuses the package URL, for example an http URL or
// one with user information.
inline constexpr std::string_view package_url = "update metadata has an invalid value: package URL";
// Used for a size of 0, or one above max_package_bytes.
inline constexpr std::string_view package_size =
    "update metadata has an invalid value: package size";
// The package.
inline constexpr std::string_view package_too_large = "update package is larger than declared";
inline constexpr std::string_view package_too_short = "update package is shorter than declared";
// Candidates.
inline constexpr std::string_view unknown_candidate = "unknown update candidate";
inline constexpr std::string_view candidate_busy = "update candidate is not ready for this step";
inline constexpr std::string_view candidate_closed = "update candidate was closed";
inline constexpr std::string_view not_newer_than_installed =
    "update candidate is not newer than the installed version";
// Installation.
inline constexpr std::string_view installed_unreadable = "installed program cannot be inspected: ";
// Also returned when the installed program's directory cannot be opened.
inline constexpr std::string_view stage_failed =
    "cannot write the new program next to the installed one: ";
// The rename into place failed; the staged file is unlinked before this is returned.
inline constexpr std::string_view swap_failed = "failed to move the new program into place: ";
}  // namespace update_messages

}  // namespace hallwerk
