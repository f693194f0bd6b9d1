// Everything the program runs with: installs every engine module (services, frame work and
// component types) into an engine, and the content kinds into its asset database.
#pragma once

namespace platform {
class Engine;
class AssetDatabase;
}  // namespace platform

namespace kitab {

void installModules(platform::Engine& engine);
void installContentKinds(platform::Engine& engine, platform::AssetDatabase& assets);

}  // namespace kitab
