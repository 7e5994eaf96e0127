#pragma once
// The schemes the shell serves: the interface under its own origin, the local-file
// protocol for images from disk, and the command bridge's scheme.

namespace marlune {

inline constexpr const char* kAppScheme = "marlune";
inline constexpr const char* kAppOrigin = "marlune://app";
inline constexpr const char* kLocalFileScheme = "marlune-file";
inline constexpr const char* kLocalFileHttpOrigin = "http://marlune-file.localhost";
inline constexpr const char* kBridgeScheme = "marlune-ipc";
inline constexpr const char* kBridgeHttpOrigin = "http://marlune-ipc.localhost";

}  // namespace marlune
