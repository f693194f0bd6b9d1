// installAssets: teaches an asset database every asset kind the lessons use: materials,
// textures, meshes (files and the built-in primitives), sprites, sound clips (WAV files and
// lengths), video clips, animation clips, animator controllers, prefabs and asset catalogue
// files. Each kind's file shape is described in its loader's header. Materials find their
// shaders in the engine's render system, which is installed here when it is not yet; prefabs
// build their objects in scenes of the engine's context. Calling it again changes nothing.
// The database must not outlive the engine; main thread only.
#pragma once

namespace platform {

class AssetDatabase;
class Engine;

void installAssets(Engine& engine, AssetDatabase& assets);

}  // namespace platform
