/*
 * Exercises https_fetch against a local HTTPS test server that serves one file under several path
 * prefixes, and checks is_update_url. Each request carries a deadline, a byte cap, the error to
 * report over the cap, and extra trust for the test certificate on localhost. The handlers see the
 * announced length, each received piece and a cancel check. Refusals are table-driven, and each
 * case builds its request only when it runs.
 */
#include "update/https_fetch.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "update_test_support.h"

namespace hallwerk {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::HttpsFileServer;
using testing::TempDir;
using testing::write_file;
namespace msg = update_messages;

// The error each request asks to be reported when the body would exceed its cap; the cap cases
// expect exactly this value back.
const UpdateError too_large{"too large", UpdateCode::untrusted_artifact};

// 200003 bytes: far above the 1000-byte cap of the cap cases and below the default 1 MiB cap.
std::string body() { return std::string(200000, 'b') + "end"; }

// One server per test program over a directory with one file.
struct ServedFiles {
  ServedFiles() {
    // libcurl is set up before the server, and a failure throws from the first server() call
    // instead of letting every fetch fail later.
    if (!prepare_https_fetch()) throw std::runtime_error("libcurl could not set itself up");
    write_file(root.path() / "file.bin", body());
  }
  // root is declared before server, so the directory exists when the server is built over it.
  TempDir root;
  HttpsFileServer server{root.path()};
};

// Built on the first call and shared by every test for the rest of the program.
const HttpsFileServer& server() {
  static const ServedFiles files;
  return files.server;
}

// Shared with the refusal table, whose cases build their requests.
class HttpsFetch : public ::testing::Test {
 public:
  // The default cap is 1U << 20 = 1048576 bytes, and the deadline is ten seconds counted from now.
  static FetchRequest request(std::string_view path, std::size_t max_bytes = 1U << 20U,
                              std::chrono::milliseconds timeout = 10s) {
    return FetchRequest{server().url(path), Clock::now() + timeout, max_bytes, too_large,
                        ExtraTrust{"localhost", testing::test_certificate_pem()}};
  }
};

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Records a failure when the fetch succeeded, then returns a default error so the caller's
// comparison fails instead of throwing.
UpdateError failure_of(const std::variant<std::vector<std::uint8_t>, UpdateError>& outcome) {
  EXPECT_TRUE(std::holds_alternative<UpdateError>(outcome));
  return std::holds_alternative<UpdateError>(outcome) ? std::get<UpdateError>(outcome)
                                                      : UpdateError{};
}

TEST_F(HttpsFetch, FetchesTheBodyAndReportsLengthAndPieces) {
  for (const std::string_view path : {"/file.bin", "/unsized/file.bin"}) {
    // Two levels: an empty outer value means the start handler never ran, and an empty inner value
    // means it ran without a length.
    std::optional<std::optional<std::uint64_t>> announced;
    std::size_t received = 0;
    const FetchHandlers handlers{
        [&](std::optional<std::uint64_t> length) -> std::optional<UpdateError> {
          announced = length;
          return std::nullopt;
        },
        [&](std::span<const std::uint8_t> piece) { received += piece.size(); },
        {}};
    const auto outcome = https_fetch(request(path), handlers);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(outcome)) << path;
    EXPECT_EQ(text_of(std::get<std::vector<std::uint8_t>>(outcome)), body());
    EXPECT_EQ(received, body().size());
    ASSERT_TRUE(announced.has_value());
    // Only /file.bin announces its length; the unsized path must still deliver the whole body.
    EXPECT_EQ(*announced,
              path == "/file.bin" ? std::optional<std::uint64_t>(body().size()) : std::nullopt);
  }
}

// The request is made by a function, so the server is started and the URL built only when the case
// runs inside a test.
struct FetchCase {
  std::string name;
  std::function<FetchRequest()> request;
  UpdateError expected;
};

void PrintTo(const FetchCase& c, std::ostream* out) { *out << c.name; }

class HttpsFetchRefusal : public HttpsFetch, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(HttpsFetchRefusal, Refuses) {
  std::size_t received = 0;
  const FetchHandlers handlers{
      {}, [&](std::span<const std::uint8_t> piece) { received += piece.size(); }, {}};
  const FetchRequest fetch = GetParam().request();
  EXPECT_EQ(failure_of(https_fetch(fetch, handlers)), GetParam().expected);
  // The cap holds while receiving, not only at the end.
  EXPECT_LE(received, fetch.max_bytes);
}

UpdateError network(std::string_view message) {
  return {std::string(message), UpdateCode::network};
}

// The cases cover a redirect refused, a 404 reported with its status appended, the deadline ending
// a stall or having already passed, a short body, and the cap exceeded when announced or while
// receiving. They also cover plain http refused as invalid metadata, TLS failing when the
// certificate is untrusted or trusted only for another host, and a closed port.
INSTANTIATE_TEST_SUITE_P(
    Transfers, HttpsFetchRefusal,
    ::testing::Values(
        FetchCase{"redirect", [] { return HttpsFetch::request("/redirect/file.bin"); },
                  network(msg::redirect)},
        FetchCase{"not_found", [] { return HttpsFetch::request("/missing.bin"); },
                  network(std::string(msg::http_status) + "404")},
        FetchCase{"stalling_server",
                  [] { return HttpsFetch::request("/stall/file.bin", 1U << 20U, 700ms); },
                  network(msg::timed_out)},
        FetchCase{"cut_body", [] { return HttpsFetch::request("/cut/file.bin"); },
                  network(msg::cut_off)},
        FetchCase{"announced_length_over_the_cap",
                  [] { return HttpsFetch::request("/file.bin", 1000); }, too_large},
        FetchCase{"unannounced_body_over_the_cap",
                  [] { return HttpsFetch::request("/unsized/file.bin", 1000); }, too_large},
        FetchCase{"deadline_already_passed",
                  [] {
                    auto fetch = HttpsFetch::request("/file.bin");
                    fetch.deadline = Clock::now() - 1ms;
                    return fetch;
                  },
                  network(msg::timed_out)},
        FetchCase{"plain_http",
                  [] {
                    auto fetch = HttpsFetch::request("/file.bin");
                    fetch.url.replace(0, 5, "http");
                    return fetch;
                  },
                  UpdateError{std::string(msg::not_https), UpdateCode::invalid_metadata}},
        FetchCase{"certificate_not_trusted",
                  [] {
                    auto fetch = HttpsFetch::request("/file.bin");
                    fetch.extra_trust.reset();
                    return fetch;
                  },
                  network(msg::tls_failed)},
        FetchCase{"certificate_trusted_for_another_host_only",
                  [] {
                    auto fetch = HttpsFetch::request("/file.bin");
                    // The certificate stays trusted, but only for a host other than the one in the
                    // URL.
                    fetch.extra_trust->host = "updates.example.com";
                    return fetch;
                  },
                  network(msg::tls_failed)},
        FetchCase{"nobody_listening",
                  [] {
                    auto fetch = HttpsFetch::request("/file.bin");
                    // Port 1 is expected to have nothing listening, so the connection itself
                    // fails.
                    fetch.url = "https://localhost:1/file.bin";
                    return fetch;
                  },
                  network(msg::unreachable)}),
    [](const auto& info) { return info.param.name; });

// An error returned by the start handler ends the fetch with that error before any piece reaches
// the data handler.
TEST_F(HttpsFetch, AStartHandlerCanRefuseTheAnswer) {
  const UpdateError refused{"refused", UpdateCode::network};
  std::size_t received = 0;
  const FetchHandlers handlers{
      [&](std::optional<std::uint64_t>) -> std::optional<UpdateError> { return refused; },
      [&](std::span<const std::uint8_t> piece) { received += piece.size(); },
      {}};
  EXPECT_EQ(failure_of(https_fetch(request("/file.bin"), handlers)), refused);
  EXPECT_EQ(received, 0U);
}

TEST_F(HttpsFetch, CancellingStopsAStalledTransferEarly) {
  const auto start = Clock::now();
  // The cancel check turns true after 300 ms, well inside the 30-second deadline, so the failure
  // must come from cancelling and is reported as unavailable, not as a timeout.
  const FetchHandlers handlers{{}, {}, [&] { return Clock::now() - start > 300ms; }};
  EXPECT_EQ(failure_of(https_fetch(request("/stall/file.bin", 1U << 20U, 30s), handlers)),
            (UpdateError{std::string(msg::candidate_closed), UpdateCode::unavailable}));
}

// The scheme matches case-insensitively and a query is allowed. Refused are user information (even
// an empty @), a fragment (even an empty #), port 0 in any spelling, a missing host and any other
// scheme.
TEST(UpdateUrl, IsAnHttpsUrlWithHostAndWithoutCredentialsOrFragment) {
  EXPECT_TRUE(is_update_url("https://updates.example.com/metadata.json"));
  EXPECT_TRUE(is_update_url("HTTPS://localhost:8443/p?token=1"));
  for (const char* url :
       {"http://updates.example.com/p", "ftp://updates.example.com/p", "/p",
        "https://user@updates.example.com/p", "https://u:pw@updates.example.com/p",
        "https://updates.example.com/p#x", "https://updates.example.com/p#",
        "https://@updates.example.com/p", "https://updates.example.com:0/p",
        "https://updates.example.com:00/p", "https:///p", "file:///etc/passwd", "https://", ""}) {
    EXPECT_FALSE(is_update_url(url)) << url;
  }
}

}  // namespace
}  // namespace hallwerk
