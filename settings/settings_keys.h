#pragma once
// Where the six settings live in the per-user store, and their texts when absent.
namespace pictavo::app::settings_keys {

inline constexpr const char* kApplication = "Pictavo";
inline constexpr const char* kSection = "Startup";

inline constexpr const char* kDirectory = "Directory";  // default: the program's folder
inline constexpr const char* kTimer = "Timer";
inline constexpr const char* kColor = "Color";
inline constexpr const char* kLoop = "Loop";
inline constexpr const char* kCursor = "Cursor";
inline constexpr const char* kFrame = "Frame";

inline constexpr const char* kDefaultTimer = "3";
inline constexpr const char* kDefaultColor = "12632256";  // light grey
inline constexpr const char* kDefaultLoop = "0";
inline constexpr const char* kDefaultCursor = "0";
inline constexpr const char* kDefaultFrame = "1";

}  // namespace pictavo::app::settings_keys
