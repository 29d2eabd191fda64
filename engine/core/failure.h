// A failure the user can cause or meet: carries the one plain sentence that ends the run.
#pragma once
#include <stdexcept>
#include <string>

namespace dw {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace dw
