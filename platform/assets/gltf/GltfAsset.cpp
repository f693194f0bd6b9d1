#include "platform/assets/gltf/GltfAsset.h"

#include "platform/assets/gltf/GltfReader.h"
#include "platform/core/Log.h"

namespace platform {

std::unique_ptr<Model> placeholderModel(const std::string& name, const Shader& lit) {
  auto model = std::make_unique<Model>(name);
  model->materials_.push_back(std::make_unique<Material>(lit));
  model->materials_.back()->setName("Placeholder");
  ModelMesh mesh;
  mesh.mesh = std::make_unique<Mesh>(Mesh::cube());
  mesh.materials.push_back(Ref<Material>(*model->materials_.back()));
  model->meshes_.push_back(std::move(mesh));
  ModelNode node;
  node.name = name;
  node.mesh = 0;
  model->nodes_.push_back(std::move(node));
  model->roots_.push_back(0);
  return model;
}

void addGltfFileLoaders(AssetDatabase& assets, const Shader& lit, Log& log) {
  // The database asks for the stand-in right after the loader fails, without the file: the
  // loader leaves the failed file's name here for it.
  auto failed = std::make_shared<std::string>();
  const auto load = [&assets, &lit, &log, failed](const std::filesystem::path& file,
                                                  std::unique_ptr<Object>& out) {
    const std::string name = file.stem().string();
    auto model = std::make_unique<Model>(name);
    // Warnings name the file as content names it ("models/bird.glb").
    const std::filesystem::path relative = file.lexically_relative(assets.root().path());
    DataFaults faults(relative.empty() ? file.filename().string() : relative.generic_string());
    bool ok = readGltfModelFile(file, assets.root().path(), lit, *model, faults);
    for (const DataFault& w : faults.warnings()) log.warning("model " + w.text());
    // A run draws a model without a picture it cannot have; a check of the content (no
    // stand-ins) counts a missing or damaged picture as the fault of the model's file.
    if (ok && !assets.standIns()) {
      for (const DataFault& w : faults.warnings()) {
        if (w.path.starts_with("/images") || w.path.starts_with("/textures")) {
          faults.add(w.path, w.message);
          ok = false;
          break;
        }
      }
    }
    if (!ok) {
      *failed = name;
      std::string why = "it cannot be read";
      if (!faults.all().empty()) {
        const DataFault& f = faults.all().front();
        why = f.path.empty() ? f.message : f.path + ": " + f.message;
      }
      if (faults.size() > 1) why += " (and " + std::to_string(faults.size() - 1) + " more faults)";
      return Status::fail(why);
    }
    out = std::move(model);
    return Status::ok();
  };
  const auto standIn = [&lit, failed](AssetDatabase&) -> std::unique_ptr<Object> {
    return placeholderModel(failed->empty() ? "Placeholder" : *failed, lit);
  };
  for (const char* extension : {".gltf", ".glb", ".GLTF", ".GLB"}) {
    assets.addFileLoader(extension, load, standIn);
  }
}

}  // namespace platform
