// BuildAssetBundlesExample: when it starts, asks the asset catalogue for a copy of the
// asset `explosion` names (at the world origin, unrotated, with no parent) and then for
// that asset's download size. The copy belongs to the active scene once made; the
// component keeps only the request. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/packages/assets/AssetReference.h"
#include "platform/packages/assets/InstantiateOperation.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class BuildAssetBundlesExample : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<BuildAssetBundlesExample>& t);

  platform::AssetReference explosion;

  // The copy being made; null before start or without a catalogue or a reference.
  const platform::InstantiateOperationPtr& instantiation() const { return instantiation_; }
  // The catalogued size of `explosion`; empty when unknown.
  std::optional<std::uint64_t> downloadSize() const { return downloadSize_; }

  void start() override;

 private:
  platform::InstantiateOperationPtr instantiation_;
  std::optional<std::uint64_t> downloadSize_;
};

}  // namespace app
