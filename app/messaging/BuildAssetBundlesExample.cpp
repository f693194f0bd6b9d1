#include "app/messaging/BuildAssetBundlesExample.h"

#include "platform/core/math/Math.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/packages/assets/AssetCatalogue.h"

namespace app {

void BuildAssetBundlesExample::describe(platform::TypeBuilder<BuildAssetBundlesExample>& t) {
  t.name("BuildAssetBundlesExample");
  t.field("explosion", &BuildAssetBundlesExample::explosion);
}

void BuildAssetBundlesExample::start() {
  // A missing reference has nothing to make; asking would only log a catalogue error.
  if (!explosion.isSet()) return;
  platform::AssetCatalogue* catalogue = service<platform::AssetCatalogue>();
  if (catalogue == nullptr) return;
  instantiation_ =
      catalogue->instantiateAsync(explosion, platform::kVec3Zero, platform::quatIdentity());
  downloadSize_ = catalogue->getDownloadSize(explosion);
}

}  // namespace app
