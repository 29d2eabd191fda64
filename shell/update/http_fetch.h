// One HTTP GET into memory through libsoup 3, on the calling thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "bytes.h"

namespace dw {

struct FetchLimits {
  unsigned timeout_seconds = 30;     // for connecting, and for any wait on a stalled answer
  unsigned deadline_seconds = 1800;  // for the whole fetch, however slowly the answer trickles in
  std::size_t max_bytes = std::size_t(256) << 20;  // a longer body is refused, and no more of it is read
};

// The body of a 2xx answer of at most limits.max_bytes, within the deadline; otherwise nothing, with
// `error` saying what happened. Redirects are followed only to https addresses, at most five.
std::optional<Bytes> http_fetch(const std::string& url, const FetchLimits& limits, std::string& error);

}  // namespace dw
