#include "update/update_metadata.h"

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
  if (url == entry.end() || !url->is_string() || size == entry.end() ||
      !size->is_number_integer() || signature == entry.end() || !signature->is_string()) {
    return invalid(msg::metadata_form);
  }
  UpdatePackage package;
  package.url = url->get<std::string>();
  if (!is_update_url(package.url)) return invalid(msg::package_url);
  if (size->is_number_unsigned()) {
    package.size = size->get<std::uint64_t>();
  } else if (size->get<std::int64_t>() > 0) {
    package.size = static_cast<std::uint64_t>(size->get<std::int64_t>());
  }
  if (package.size == 0 || package.size > max_package_bytes) return invalid(msg::package_size);
  // The signature is the package's whole signature file in standard Base64.
  const auto file = public_base64(signature->get<std::string>());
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
  if (text.size() > max_metadata_bytes) return invalid(msg::metadata_too_large);
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) return invalid(msg::metadata_not_json);
  if (!document.is_object()) return invalid(msg::metadata_form);

  const auto version = document.find("version");
  const auto notes = document.find("notes");
  const auto platforms = document.find("platforms");
  if (version == document.end() || !version->is_string() || platforms == document.end() ||
      !platforms->is_object() ||
      (notes != document.end() && !notes->is_string() && !notes->is_null())) {
    return invalid(msg::metadata_form);
  }
  UpdateMetadata metadata;
  metadata.version = version->get<std::string>();
  if (!parse_version_text(metadata.version)) return invalid(msg::metadata_version);
  if (notes != document.end() && notes->is_string()) metadata.notes = notes->get<std::string>();
  if (const auto entry = platforms->find(platform); entry != platforms->end()) {
    auto package = read_package(*entry);
    if (auto* error = std::get_if<UpdateError>(&package)) return *error;
    metadata.package = std::get<UpdatePackage>(std::move(package));
  }
  return metadata;
}

std::string metadata_trusted_comment(std::string_view product, std::string_view version) {
  return "hallwerk-update metadata product=" + std::string(product) +
         " version=" + std::string(version);
}

std::string package_trusted_comment(std::string_view product, std::string_view version,
                                    std::string_view platform) {
  return "hallwerk-update package product=" + std::string(product) +
         " version=" + std::string(version) + " platform=" + std::string(platform);
}

}  // namespace hallwerk
