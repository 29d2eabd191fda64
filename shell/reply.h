// A command's answer: one JSON value, or exactly one human-readable error text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace dw {

class Reply {
 public:
  static Reply ok(nlohmann::json value = nullptr) { return Reply(std::move(value), {}, false); }
  static Reply fail(std::string text) { return Reply(nullptr, std::move(text), true); }

  bool failed() const { return failed_; }
  const nlohmann::json& value() const { return value_; }
  const std::string& error() const { return error_; }

 private:
  Reply(nlohmann::json value, std::string error, bool failed)
      : value_(std::move(value)), error_(std::move(error)), failed_(failed) {}

  nlohmann::json value_;
  std::string error_;
  bool failed_;
};

}  // namespace dw
