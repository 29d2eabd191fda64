// One HTTP GET into memory through libsoup 3, on the calling thread.
#pragma once

#include <optional>
#include <string>

#include "bytes.h"

namespace dw {

struct FetchLimits {
  unsigned timeout_seconds = 30;  // for connecting, and for any wait on a stalled answer
};

// The body of a 2xx answer; otherwise nothing, with `error` saying what happened.
std::optional<Bytes> http_fetch(const std::string& url, const FetchLimits& limits, std::string& error);

}  // namespace dw
