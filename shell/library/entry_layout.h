// The names inside the measurement library: its folder, the `last` file, and what one entry holds.
#pragma once

namespace dw::layout {

inline constexpr const char* kLibraryFolder = "measurements";  // inside the per-user data folder
inline constexpr const char* kLastFile = "last";               // the key of the measurement last shown
inline constexpr const char* kDocument = "measurement.json";   // the document as the engine wrote it
inline constexpr const char* kReport = "measurement.html";     // the engine's standalone report
inline constexpr const char* kMeta = "meta.json";              // the entry's listing data
inline constexpr const char* kCodeFolder = "code";             // one code snapshot per unit

}  // namespace dw::layout
