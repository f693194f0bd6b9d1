// The scene list's fixed places: the intro opens the run, the hub follows it.
#pragma once

namespace app {

inline constexpr int kIntroBuildIndex = 0;
inline constexpr int kHubBuildIndex = 1;

}  // namespace app
