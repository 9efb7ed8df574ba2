/*
 * Reads update metadata JSON into an UpdateMetadata, and builds and checks the trusted comments
 * that tie a signature to product, bundle, version, platform and expiry. parse_update_metadata
 * refuses oversized or malformed documents and checks the version with parse_version_text. It
 * reads only the requested platform's entry, through read_package, which also decodes and parses
 * that package's signature file. The metadata comment helpers share metadata_comment_prefix so
 * that building and checking agree on the text. format_utc_timestamp and parse_utc_timestamp
 * round-trip one fixed UTC spelling.
 */
#include "update/update_metadata.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "public_base64.h"
#include "update/https_fetch.h"
#include "update/semver.h"

namespace hallwerk {
namespace {

using nlohmann::json;
namespace msg = update_messages;

UpdateError invalid(std::string_view message) {
  return {std::string(message), UpdateCode::invalid_metadata};
}

std::variant<UpdatePackage, UpdateError> read_package(const json& entry) {
  if (!entry.is_object()) return invalid(msg::metadata_form);
  const auto url = entry.find("url");
  const auto size = entry.find("size");
  const auto signature = entry.find("signature");
  // Every field is required with its exact JSON type; a size given as a string or a float is
  // refused as metadata_form.
  if (url == entry.end() || !url->is_string() || size == entry.end() ||
      !size->is_number_integer() || signature == entry.end() || !signature->is_string()) {
    return invalid(msg::metadata_form);
  }
  UpdatePackage package;
  package.url = url->get<std::string>();
  // Refuses anything but an absolute https URL with a host before the size is looked at.
  if (!is_update_url(package.url)) return invalid(msg::package_url);
  // nlohmann stores parsed non-negative integers as unsigned, so the signed branch sees only
  // negative values, which the > 0 test keeps out of size.
  if (size->is_number_unsigned()) {
    package.size = size->get<std::uint64_t>();
  } else if (size->get<std::int64_t>() > 0) {
    package.size = static_cast<std::uint64_t>(size->get<std::int64_t>());
  }
  if (package.size == 0 || package.size > max_package_bytes) return invalid(msg::package_size);
  // The signature is the package's whole signature file in standard Base64.
  const auto file = public_base64(signature->get<std::string>());
  // A failed Base64 decode and a malformed signature file both end in signature_malformed.
  const auto parsed = file ? parse_signature_file(std::string_view(
                                 reinterpret_cast<const char*>(file->data()), file->size()))
                           : std::nullopt;
  if (!parsed)
    return UpdateError{std::string(msg::signature_malformed), UpdateCode::untrusted_artifact};
  package.signature = *parsed;
  return package;
}

}  // namespace

std::variant<UpdateMetadata, UpdateError> parse_update_metadata(std::string_view text,
                                                                std::string_view platform) {
  // Size is checked on the raw text, so an oversized document costs no JSON work.
  if (text.size() > max_metadata_bytes) return invalid(msg::metadata_too_large);
  // The non-throwing overload: invalid JSON gives a discarded value instead of an exception.
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) return invalid(msg::metadata_not_json);
  if (!document.is_object()) return invalid(msg::metadata_form);

  const auto version = document.find("version");
  const auto notes = document.find("notes");
  const auto platforms = document.find("platforms");
  // notes may be absent, null or a string, and any other type is refused. Absent and null both
  // leave notes unset.
  if (version == document.end() || !version->is_string() || platforms == document.end() ||
      !platforms->is_object() ||
      (notes != document.end() && !notes->is_string() && !notes->is_null())) {
    return invalid(msg::metadata_form);
  }
  UpdateMetadata metadata;
  metadata.version = version->get<std::string>();
  // The text must parse as a version, but only the original string is stored.
  if (!parse_version_text(metadata.version)) return invalid(msg::metadata_version);
  if (notes != document.end() && notes->is_string()) metadata.notes = notes->get<std::string>();
  // A platform missing from platforms is not an error here: the metadata comes back without a
  // package. Entries for other platforms are never read, so their errors don't matter.
  if (const auto entry = platforms->find(platform); entry != platforms->end()) {
    auto package = read_package(*entry);
    if (auto* error = std::get_if<UpdateError>(&package)) return *error;
    metadata.package = std::get<UpdatePackage>(std::move(package));
  }
  return metadata;
}

namespace {

// The expiry comes last, so the prefix check in metadata_comment_expiry covers every other field
// exactly.
constexpr std::string_view expires_label = " expires=";

std::string metadata_comment_prefix(UpdateAudience audience, std::string_view version) {
  return "hallwerk-update metadata product=" + std::string(audience.product) +
         " bundle=" + std::string(audience.bundle) + " version=" + std::string(version);
}

// Only called on slices of 2 or 4 characters, so value stays below 10000 and cannot overflow.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string metadata_trusted_comment(UpdateAudience audience, std::string_view version,
                                     std::chrono::sys_seconds expires) {
  return metadata_comment_prefix(audience, version) + std::string(expires_label) +
         format_utc_timestamp(expires);
}

std::optional<std::chrono::sys_seconds> metadata_comment_expiry(std::string_view comment,
                                                                UpdateAudience audience,
                                                                std::string_view version) {
  const std::string prefix =
      metadata_comment_prefix(audience, version) + std::string(expires_label);
  // The whole prefix must match byte for byte, so a comment for another product, bundle or version
  // yields nothing. What follows must be exactly one timestamp.
  if (!comment.starts_with(prefix)) return std::nullopt;
  return parse_utc_timestamp(comment.substr(prefix.size()));
}

std::string package_trusted_comment(UpdateAudience audience, std::string_view version,
                                    std::string_view platform) {
  return "hallwerk-update package product=" + std::string(audience.product) +
         " bundle=" + std::string(audience.bundle) + " version=" + std::string(version) +
         " platform=" + std::string(platform);
}

std::string format_utc_timestamp(std::chrono::sys_seconds time) {
  using namespace std::chrono;
  // floor rounds toward the earlier day boundary, so the time of day stays non-negative even
  // before 1970.
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(time - day);
  // Holds 20 characters, such as "2030-01-02T03:04:05Z", plus the terminating zero.
  std::array<char, 21> text{};
  static_cast<void>(std::snprintf(
      text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count())));
  return {text.data()};
}

std::optional<std::chrono::sys_seconds> parse_utc_timestamp(std::string_view text) {
  using namespace std::chrono;
  // YYYY-MM-DDTHH:MM:SSZ and nothing else: one spelling per instant.
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z') {
    return std::nullopt;
  }
  const auto y = digits(text.substr(0, 4));
  const auto mo = digits(text.substr(5, 2));
  const auto d = digits(text.substr(8, 2));
  const auto h = digits(text.substr(11, 2));
  const auto mi = digits(text.substr(14, 2));
  const auto s = digits(text.substr(17, 2));
  // Hours, minutes and seconds are range-checked here, and month and day by ok() below, so
  // "2023-02-29" is refused while "2024-02-29" passes.
  if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)),
                            day(static_cast<unsigned>(*d))};
  if (!date.ok()) return std::nullopt;
  // A seconds value of 60 is refused above, so each accepted text maps to one instant and formats
  // back to the same text.
  return sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s);
}

}  // namespace hallwerk
