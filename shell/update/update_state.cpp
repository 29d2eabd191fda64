/*
 * Turns the update state into the JSON record the page reads: `std::visit` adds the members that
 * belong to the alternative held, next to the running version, which is there in every state.
 */
#include "update_state.h"

namespace dw {

namespace {

// Joins the call operators of several lambdas into one overload set for `std::visit`; a state
// added to the variant without a lambda here does not compile.
template <class... Fns>
struct Overload : Fns... {
  using Fns::operator()...;
};

}  // namespace

nlohmann::json state_record(const UpdateState& state, const std::string& current_version) {
  nlohmann::json record = {{"current", current_version}};
  std::visit(Overload{
                 [&](const updating::Looking&) { record["looking"] = true; },
                 [&](const updating::UpToDate&) {},
                 [&](const updating::Failed&) { record["failed"] = true; },
                 [&](const updating::Downloading& d) {
                   record["version"] = d.version;
                   record["ready"] = false;
                 },
                 [&](const updating::Ready& r) {
                   record["version"] = r.update.version;
                   record["ready"] = true;
                   // Installing goes through the system's privilege prompt.
                   record["asks_password"] = true;
                 },
             },
             state);
  return record;
}

}  // namespace dw
