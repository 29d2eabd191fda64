// Work folders: where one running measurement's engine writes, inside the library folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace dw {

// Milliseconds since the Unix epoch; a clock before the epoch gives 0.
std::uint64_t milliseconds_now();

// Makes a folder no other measurement uses: ".measuring-{ms}", or, when a measurement started
// in the same millisecond already holds that name, ".measuring-{ms}-{n}". The error is
// "No room to work in: ...".
std::optional<std::filesystem::path> make_work_folder(const std::filesystem::path& library,
                                                      std::uint64_t start_ms, std::string& error);

}  // namespace dw
