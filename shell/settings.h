// Built-in configuration: the program reads no configuration file and takes no options.
#pragma once

namespace dw::settings {

inline constexpr const char* kProductName = "Driftwork";
inline constexpr const char* kAppId = "com.lowmarsh.driftwork";
inline constexpr const char* kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Driftwork";
inline constexpr int kWindowWidth = 1440;
inline constexpr int kWindowHeight = 900;
inline constexpr int kMinWidth = 900;
inline constexpr int kMinHeight = 600;

// The page's origin: a custom scheme with a fixed host, so storage and modules have a stable home.
inline constexpr const char* kScheme = "driftwork";
inline constexpr const char* kHost = "app";
inline constexpr const char* kStartUri = "driftwork://app/";

inline constexpr const char* kResourcePrefix = "/com/lowmarsh/driftwork";

}  // namespace dw::settings
