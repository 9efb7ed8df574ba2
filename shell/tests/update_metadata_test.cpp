/*
 * Tests how parse_update_metadata reads a release document and how the trusted-comment and UTC
 * timestamp helpers spell and read their text. Each case starts from the accepted document that
 * valid_document builds and makes one change to it through a small lambda. Refusals are checked in
 * a parameterised suite, where each row names the message and code that the returned UpdateError
 * must carry. The comment tests check that metadata_trusted_comment and metadata_comment_expiry
 * agree in both directions. The timestamp tests show that parse_utc_timestamp accepts exactly one
 * spelling, the same one that format_utc_timestamp writes.
 */
#include "update/update_metadata.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "test_support.h"

namespace hallwerk {
namespace {

using nlohmann::json;
using testing::base64;

// A signature file of the right form (its check is the minisign module's).
std::string signature_file() {
  // Four newline-terminated lines: untrusted comment, base64 of a two-character prefix followed by
  // 8 and 64 filler bytes, trusted comment, and base64 of 64 more bytes. Only the form matters
  // here, and test 77 reads the third line back as the trusted comment.
  return "untrusted comment: signature from minisign secret key\n" +
         base64("ED" + std::string(8, 'k') + std::string(64, 's')) +
         "\ntrusted comment: hallwerk-update package\n" + base64(std::string(64, 'g')) + "\n";
}

json valid_document() {
  // The signature member holds base64 of the whole signature file, so it is encoded twice. The
  // darwin-aarch64 entry has only a url, so parsing for linux-x86_64 shows that other platforms'
  // entries are not checked.
  return {{"version", "0.1.8"},
          {"notes", "Fehlerbehebungen"},
          {"platforms",
           {{"linux-x86_64",
             {{"url", "https://updates.example.com/hallwerk-0.1.8"},
              {"size", 5309720},
              {"signature", base64(signature_file())}}},
            {"darwin-aarch64", {{"url", "https://updates.example.com/mac"}}}}}};
}

TEST(UpdateMetadata, ReadsVersionNotesAndThisPlatformsPackage) {
  // The second argument picks which entry of "platforms" becomes metadata.package.
  const auto parsed = parse_update_metadata(valid_document().dump(), "linux-x86_64");
  ASSERT_TRUE(std::holds_alternative<UpdateMetadata>(parsed));
  const auto& metadata = std::get<UpdateMetadata>(parsed);
  EXPECT_EQ(metadata.version, "0.1.8");
  EXPECT_EQ(metadata.notes, "Fehlerbehebungen");
  ASSERT_TRUE(metadata.package.has_value());
  EXPECT_EQ(metadata.package->url, "https://updates.example.com/hallwerk-0.1.8");
  EXPECT_EQ(metadata.package->size, 5309720U);
  // The trusted comment comes from the third line of the decoded signature file, without its
  // prefix.
  EXPECT_EQ(metadata.package->signature.trusted_comment, "hallwerk-update package");
}

TEST(UpdateMetadata, AnotherPlatformOnlyLeavesThePackageOut) {
  // A document with no entry for the asked platform still parses: only package is left empty, and
  // no error is returned.
  const auto parsed = parse_update_metadata(valid_document().dump(), "linux-riscv64");
  ASSERT_TRUE(std::holds_alternative<UpdateMetadata>(parsed));
  EXPECT_FALSE(std::get<UpdateMetadata>(parsed).package.has_value());
}

TEST(UpdateMetadata, NotesAreOptionalAndUnknownMembersIgnored) {
  // Each change is applied to a fresh copy of the valid document, so the cases never add up.
  for (const auto& change : std::vector<std::function<void(json&)>>{
           [](json& d) { d.erase("notes"); },
           [](json& d) { d["notes"] = nullptr; },
           [](json& d) { d["pub_date"] = "2025-01-01T00:00:00Z"; },
           [](json& d) { d["platforms"]["linux-x86_64"]["sha256"] = "00"; },
       }) {
    json document = valid_document();
    change(document);
    // The dumped document is printed only when the expectation fails, which shows which change
    // broke parsing.
    EXPECT_TRUE(std::holds_alternative<UpdateMetadata>(
        parse_update_metadata(document.dump(), "linux-x86_64")))
        << document.dump();
  }
}

// code defaults to invalid_metadata. Only the signature rows set untrusted_artifact.
struct MetadataCase {
  std::string name;
  std::function<std::string()> text;
  std::string_view message;
  UpdateCode code = UpdateCode::invalid_metadata;
};

// Lets gtest print a case by its name rather than by the raw bytes of the struct.
void PrintTo(const MetadataCase& c, std::ostream* out) { *out << c.name; }

class UpdateMetadataRefusal : public ::testing::TestWithParam<MetadataCase> {};

TEST_P(UpdateMetadataRefusal, Refuses) {
  // text() is called only here, so each row builds its document when it runs and not when the
  // suite is set up.
  const auto parsed = parse_update_metadata(GetParam().text(), "linux-x86_64");
  ASSERT_TRUE(std::holds_alternative<UpdateError>(parsed));
  // Both the message and the code must match: a right message with a wrong code still fails.
  EXPECT_EQ(std::get<UpdateError>(parsed),
            (UpdateError{std::string(GetParam().message), GetParam().code}));
}

// Captures the change by value, so the returned generator outlives the temporary lambda that
// Values was given.
std::function<std::string()> changed(const std::function<void(json&)>& change) {
  return [change] {
    json document = valid_document();
    change(document);
    return document.dump();
  };
}

// A reference into this platform's entry, so a change can replace or edit the package in place.
json& package(json& document) { return document["platforms"]["linux-x86_64"]; }

namespace msg = update_messages;

// The rows show what the parser decides before what. Text that is not JSON, including a lone 0xff
// byte that is not valid UTF-8, gives metadata_not_json. Oversize text gives metadata_too_large
// whatever it holds. Wrong JSON types give metadata_form, so size 1.5 and "5" are form errors
// while 0, -5 and cap+1 are package_size errors. A url must be absolute https with no user part.
INSTANTIATE_TEST_SUITE_P(
    Documents, UpdateMetadataRefusal,
    ::testing::Values(
        MetadataCase{"not_json", [] { return std::string("{\"version\": "); },
                     msg::metadata_not_json},
        MetadataCase{"not_utf8", [] { return std::string("{\"version\": \"\xff\"}"); },
                     msg::metadata_not_json},
        MetadataCase{"over_64_KiB", changed([](json& d) {
                       // 65536 characters of notes alone, so the dumped document is over 64 KiB by
                       // the length of its other members.
                       d["notes"] = std::string(std::size_t{64} * 1024, 'x');
                     }),
                     msg::metadata_too_large},
        MetadataCase{"an_array", [] { return std::string("[]"); }, msg::metadata_form},
        MetadataCase{"no_version", changed([](json& d) { d.erase("version"); }),
                     msg::metadata_form},
        MetadataCase{"numeric_version", changed([](json& d) { d["version"] = 18; }),
                     msg::metadata_form},
        MetadataCase{"no_platforms", changed([](json& d) { d.erase("platforms"); }),
                     msg::metadata_form},
        MetadataCase{"notes_not_text", changed([](json& d) { d["notes"] = json::array(); }),
                     msg::metadata_form},
        MetadataCase{"invalid_version", changed([](json& d) { d["version"] = "0.1.08"; }),
                     msg::metadata_version},
        MetadataCase{"prefixed_version", changed([](json& d) { d["version"] = "v0.1.8"; }),
                     msg::metadata_version},
        MetadataCase{"package_not_object", changed([](json& d) { package(d) = "x"; }),
                     msg::metadata_form},
        MetadataCase{"no_url", changed([](json& d) { package(d).erase("url"); }),
                     msg::metadata_form},
        MetadataCase{"http_url",
                     changed([](json& d) { package(d)["url"] = "http://updates.example.com/p"; }),
                     msg::package_url},
        MetadataCase{"url_with_user",
                     changed([](json& d) { package(d)["url"] = "https://u:p@example.com/p"; }),
                     msg::package_url},
        MetadataCase{"relative_url", changed([](json& d) { package(d)["url"] = "/p"; }),
                     msg::package_url},
        MetadataCase{"file_url", changed([](json& d) { package(d)["url"] = "file:///etc/p"; }),
                     msg::package_url},
        MetadataCase{"size_zero", changed([](json& d) { package(d)["size"] = 0; }),
                     msg::package_size},
        MetadataCase{"size_negative", changed([](json& d) { package(d)["size"] = -5; }),
                     msg::package_size},
        MetadataCase{"size_over_the_cap",
                     changed([](json& d) { package(d)["size"] = max_package_bytes + 1; }),
                     msg::package_size},
        MetadataCase{"size_fraction", changed([](json& d) { package(d)["size"] = 1.5; }),
                     msg::metadata_form},
        MetadataCase{"size_text", changed([](json& d) { package(d)["size"] = "5"; }),
                     msg::metadata_form},
        MetadataCase{"signature_not_base64",
                     changed([](json& d) { package(d)["signature"] = "not base64"; }),
                     msg::signature_malformed, UpdateCode::untrusted_artifact},
        MetadataCase{"signature_not_a_signature_file",
                     changed([](json& d) { package(d)["signature"] = base64("hello"); }),
                     msg::signature_malformed, UpdateCode::untrusted_artifact}),
    [](const auto& info) { return info.param.name; });

using std::chrono::sys_days;
using namespace std::chrono_literals;

// The product and bundle identifier that every trusted comment in these tests must name.
constexpr UpdateAudience audience{"hallwerk-desktop", "com.example.hallwerk"};
// A fixed instant with nonzero hours, minutes and seconds, so a field that is dropped or swapped
// shows up in the round trips below.
const std::chrono::sys_seconds week_end = sys_days(2026y / 12 / 22) + 4h + 48min + 35s;

TEST(UpdateMetadata, TrustedCommentsNameProductDeploymentVersionPlatformAndExpiry) {
  // Fields come in a fixed order, each separated by one space. The metadata comment ends with the
  // expiry in the strict UTC form, and the package comment ends with the platform.
  EXPECT_EQ(metadata_trusted_comment(audience, "0.1.8", week_end),
            "hallwerk-update metadata product=hallwerk-desktop bundle=com.example.hallwerk "
            "version=0.1.8 expires=2026-12-22T04:48:35Z");
  EXPECT_EQ(package_trusted_comment(audience, "0.1.8", "linux-x86_64"),
            "hallwerk-update package product=hallwerk-desktop bundle=com.example.hallwerk "
            "version=0.1.8 platform=linux-x86_64");
}

TEST(UpdateMetadata, AMetadataCommentYieldsItsExpiryOnlyForThisAudienceAndVersion) {
  const std::string valid = metadata_trusted_comment(audience, "0.1.8", week_end);
  // The formatter and the reader round-trip: the expiry that was written is the one that is read
  // back.
  EXPECT_EQ(metadata_comment_expiry(valid, audience, "0.1.8"), week_end);
  const std::string prefix =
      "hallwerk-update metadata product=hallwerk-desktop bundle=com.example.hallwerk "
      "version=0.1.8";
  // Each variant differs from the valid comment in one place, and every one must give nullopt:
  // matching is exact, with no trimming and no other time spellings.
  for (const std::string& comment : std::vector<std::string>{
           prefix,                                         // no expiry
           prefix + " expires=",                           // empty expiry
           prefix + " expires=2026-12-22T04:48:35Z ",      // trailing text
           prefix + " expires=2026-12-22 04:48:35Z",       // another spelling
           prefix + " expires=2026-12-22T04:48:35+00:00",  // another spelling
           prefix + "  expires=2026-12-22T04:48:35Z",      // double space
           "hallwerk-update metadata product=hallwerk-desktop bundle=com.example.other "
           "version=0.1.8 expires=2026-12-22T04:48:35Z",  // another deployment
           "hallwerk-update metadata product=hallwerk-desktop version=0.1.8 "
           "expires=2026-12-22T04:48:35Z",  // no deployment
       }) {
    EXPECT_EQ(metadata_comment_expiry(comment, audience, "0.1.8"), std::nullopt) << comment;
  }
  // A comment signed for one version gives no expiry when another version is asked for.
  EXPECT_EQ(metadata_comment_expiry(valid, audience, "0.1.9"), std::nullopt);
  // A bundle identifier that is only a prefix of the signed one does not match.
  EXPECT_EQ(metadata_comment_expiry(valid, {"hallwerk-desktop", "com.example"}, "0.1.8"),
            std::nullopt);
}

TEST(UpdateMetadata, UtcTimestampsHaveOneStrictSpelling) {
  EXPECT_EQ(parse_utc_timestamp("2026-12-22T04:48:35Z"), week_end);
  // The leap day of a leap year is accepted, while the same day in a common year is in the refused
  // list below.
  EXPECT_EQ(parse_utc_timestamp("2028-02-29T23:59:59Z"),
            sys_days(2028y / 2 / 29) + 23h + 59min + 59s);
  EXPECT_EQ(format_utc_timestamp(week_end), "2026-12-22T04:48:35Z");
  // Every field is zero-padded to its fixed width.
  EXPECT_EQ(format_utc_timestamp(sys_days(1999y / 1 / 2) + 3s), "1999-01-02T00:00:03Z");
  // Refused: missing or lowercase Z or T, a fraction of a second, a month, day, hour, minute or
  // second out of range (including second 60), a sign, and digits that are in the wrong place or
  // missing.
  for (const char* text : {"", "2026-12-22", "2026-12-22T04:48:35", "2026-12-22T04:48:35z",
                           "2026-12-22t04:48:35Z", "2026-12-22T04:48:35.0Z", "2026-13-01T00:00:00Z",
                           "2026-02-29T00:00:00Z", "2026-04-31T00:00:00Z", "2026-12-22T24:00:00Z",
                           "2026-12-22T23:60:00Z", "2026-12-22T23:59:60Z", "+026-12-22T04:48:35Z",
                           "2026-1-022T04:48:35Z", "2026-12-22T04:48:3 Z"}) {
    EXPECT_EQ(parse_utc_timestamp(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace hallwerk
