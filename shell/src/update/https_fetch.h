// One HTTPS GET for the update service: https only, no redirects, a
// deadline, a size cap enforced while receiving, and cancellation. Uses
// libcurl; nothing else in the update service sees it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "update/update_error.h"

namespace hallwerk {

// True for an absolute https URL with a host, a port other than 0 and
// without user information or fragment (not even empty ones).
bool is_update_url(std::string_view text);

// Certificates trusted for one host on top of the system's (local builds
// trust their loopback test server).
struct ExtraTrust {
  std::string host;
  std::string certificates_pem;
};

struct FetchRequest {
  std::string url;
  std::chrono::steady_clock::time_point deadline;
  // The transfer is aborted as soon as the body would grow beyond this.
  std::size_t max_bytes = 0;
  UpdateError too_large;
  std::optional<ExtraTrust> extra_trust;
};

struct FetchHandlers {
  // Once, when a 200 answer begins, with its announced length; an error
  // aborts the transfer.
  std::function<std::optional<UpdateError>(std::optional<std::uint64_t> content_length)> on_start;
  // Every received piece of the body, in order.
  std::function<void(std::span<const std::uint8_t>)> on_data;
  // Polled while the transfer runs; true aborts it.
  std::function<bool()> cancelled;
};

// The whole body, or why the transfer failed. Must be called after
// prepare_https_fetch succeeded.
std::variant<std::vector<std::uint8_t>, UpdateError> https_fetch(const FetchRequest& request,
                                                                 const FetchHandlers& handlers);

// libcurl's global set-up; call on the main thread before any fetch. False
// when libcurl could not set itself up: no fetch may run then.
bool prepare_https_fetch();

// The system's certificate bundle followed by the given certificates: what a
// local build trusts for its loopback host.
std::string system_certificates_with(std::string_view extra_pem);

}  // namespace hallwerk
