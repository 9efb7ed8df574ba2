/*
 * Fetches one HTTPS resource into memory with libcurl under strict limits: https only, no
 * redirects and no proxy from the environment, peer and host verified, the deadline turned into
 * time-outs, and a byte cap. The body callback checks the status and the announced length before
 * the first byte is kept, then passes each piece to the caller's handlers. The progress callback
 * polls the cancel handler. A failure found in a callback is kept in the Transfer and wins over
 * libcurl's own result code, which is otherwise mapped to an UpdateError.
 */
#include "update/https_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "url_facts.h"

namespace hallwerk {
namespace {

using Clock = std::chrono::steady_clock;
namespace msg = update_messages;

struct CurlEasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// Lowers ASCII letters only and leaves every other byte as it is; used to compare host names.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

UpdateError network(std::string_view message) {
  return {std::string(message), UpdateCode::network};
}

// What one transfer saw, shared with libcurl's callbacks.
struct Transfer {
  CURL* easy = nullptr;
  const FetchRequest* request = nullptr;
  const FetchHandlers* handlers = nullptr;
  std::vector<std::uint8_t> body;
  // Whether start_answer has run; it runs once, on the first piece or after the transfer.
  bool started = false;
  std::optional<UpdateError> failure;
};

// Accepts the answer only with status 200; anything else ends the transfer.
std::optional<UpdateError> start_answer(Transfer& transfer) {
  // Status stays 0 if libcurl reports none, which fails as a non-200 status. Example: 301 gives
  // redirect, and 404 gives the status message followed by 404.
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300 && status < 400) return network(msg::redirect);
  if (status != 200) return network(std::string(msg::http_status) + std::to_string(status));
  // -1 means no length was announced. An announced 5000 against a max_bytes of 4096 returns
  // too_large before any byte is kept.
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  std::optional<std::uint64_t> announced;
  if (length >= 0) announced = static_cast<std::uint64_t>(length);
  if (announced && *announced > transfer.request->max_bytes) return transfer.request->too_large;
  if (transfer.handlers->on_start) {
    if (auto refusal = transfer.handlers->on_start(announced)) return refusal;
  }
  // The whole body at once, without copies while it grows.
  if (announced) transfer.body.reserve(static_cast<std::size_t>(*announced));
  return std::nullopt;
}

std::size_t take_body(Transfer& transfer, std::span<const std::uint8_t> piece) {
  // By the first body piece the headers are complete, so the status and length can be judged here.
  if (!transfer.started) {
    transfer.started = true;
    transfer.failure = start_answer(transfer);
  }
  // A refused start refuses every later piece as well.
  if (transfer.failure) return CURL_WRITEFUNC_ERROR;
  // The check is written as a subtraction so it cannot overflow: body never exceeds max_bytes.
  // Example: with max 1000, a body of 900 and a piece of 200, 200 > 100 gives too_large.
  if (piece.size() > transfer.request->max_bytes - transfer.body.size()) {
    transfer.failure = transfer.request->too_large;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.body.insert(transfer.body.end(), piece.begin(), piece.end());
  if (transfer.handlers->on_data) transfer.handlers->on_data(piece);
  return piece.size();
}

// libcurl's callbacks are C: no exception may pass through them.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  try {
    return take_body(transfer, {reinterpret_cast<const std::uint8_t*>(data), size * count});
  } catch (const std::exception&) {
    transfer.failure = network(msg::transfer_failed);
    return CURL_WRITEFUNC_ERROR;
  }
}

int on_progress(void* user, curl_off_t /*dltotal*/, curl_off_t /*dlnow*/, curl_off_t /*ultotal*/,
                curl_off_t /*ulnow*/) {
  const auto& transfer = *static_cast<Transfer*>(user);
  try {
    // A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK.
    return transfer.handlers->cancelled && transfer.handlers->cancelled() ? 1 : 0;
  } catch (const std::exception&) {
    return 1;
  }
}

UpdateError failure_of(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return network(msg::timed_out);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return network(msg::unreachable);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return network(msg::tls_failed);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2_STREAM:
      return network(msg::cut_off);
    case CURLE_UNSUPPORTED_PROTOCOL:
      // A refused protocol counts as invalid metadata rather than a network failure, the same as a
      // URL that fails is_update_url.
      return {std::string(msg::not_https), UpdateCode::invalid_metadata};
    default:
      return network(msg::transfer_failed);
  }
}

}  // namespace

bool is_update_url(std::string_view text) {
  const auto url = read_url(text);
  return url && url->scheme == "https" && !url->host.empty() && url->port != 0U && !url->user &&
         !url->password && !url->fragment;
}

bool prepare_https_fetch() {
  // Idempotent once it has succeeded.
  static const bool prepared = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return prepared;
}

std::string system_certificates_with(std::string_view extra_pem) {
  std::string bundle;
  // Without a CA file known to libcurl, or with one that cannot be read, the bundle holds only the
  // extra PEM.
  if (const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
      info != nullptr && info->cainfo != nullptr) {
    std::ifstream file(info->cainfo, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    bundle = text.str();
  }
  // Makes the extra PEM start on a line of its own.
  if (!bundle.empty() && bundle.back() != '\n') bundle.push_back('\n');
  bundle.append(extra_pem);
  return bundle;
}

std::variant<std::vector<std::uint8_t>, UpdateError> https_fetch(const FetchRequest& request,
                                                                 const FetchHandlers& handlers) {
  if (!is_update_url(request.url)) {
    return UpdateError{std::string(msg::not_https), UpdateCode::invalid_metadata};
  }
  const auto remaining =
      std::chrono::duration_cast<std::chrono::milliseconds>(request.deadline - Clock::now());
  // A passed deadline fails without connecting. The remainder bounds both the connection and the
  // whole transfer.
  if (remaining.count() <= 0) return network(msg::timed_out);

  const std::unique_ptr<CURL, CurlEasyCleanup> easy(curl_easy_init());
  if (!easy) return network(msg::transfer_failed);
  // Lives on the stack until curl_easy_perform returns; both callbacks receive its address.
  Transfer transfer{easy.get(), &request, &handlers, {}, false, std::nullopt};

  CURL* e = easy.get();
  // Every option matters to the transfer's safety: one that libcurl does not
  // take ends it before it starts.
  bool options_taken = true;
  const auto set = [&](CURLoption option, auto value) {
    // After the first refused option, && skips the remaining curl_easy_setopt calls, and the fetch
    // fails at the check below.
    options_taken = options_taken && curl_easy_setopt(e, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, request.url.c_str());
  // https only, also for any redirect; redirects are never followed.
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  // No proxy from the environment: the program reads none.
  set(CURLOPT_PROXY, "");
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(remaining.count()));
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
  set(CURLOPT_WRITEFUNCTION, on_body);
  set(CURLOPT_WRITEDATA, &transfer);
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, on_progress);
  set(CURLOPT_XFERINFODATA, &transfer);

  // Lives until the transfer has ended: libcurl reads it without a copy.
  std::string trusted_pem;
  curl_blob trust{};
  if (request.extra_trust) {
    const auto url = read_url(request.url);
    // The extra trust applies only to its own host, compared without regard to case; other hosts
    // use libcurl's default store.
    if (url && lower(url->host) == lower(request.extra_trust->host)) {
      trusted_pem = request.extra_trust->certificates_pem;
      trust.data = trusted_pem.data();
      trust.len = trusted_pem.size();
      trust.flags = CURL_BLOB_NOCOPY;
      set(CURLOPT_CAINFO_BLOB, &trust);
    }
  }
  if (!options_taken) return network(msg::transfer_failed);

  const CURLcode code = curl_easy_perform(e);
  // Example: too_large from take_body makes libcurl fail with a write error, but the kept
  // too_large is returned.
  if (transfer.failure) return *transfer.failure;
  // Also reported when the service was stopping, since both reasons cancel through the same
  // handler.
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    return UpdateError{std::string(msg::candidate_closed), UpdateCode::unavailable};
  }
  if (code == CURLE_FILESIZE_EXCEEDED) return request.too_large;
  if (code != CURLE_OK) return failure_of(code);
  // A 200 with an empty body returns an empty vector, and a 404 with an empty body still fails.
  if (!transfer.started) {
    // An answer without a body: the status decides.
    transfer.started = true;
    if (auto failure = start_answer(transfer)) return *failure;
  }
  return std::move(transfer.body);
}

}  // namespace hallwerk
