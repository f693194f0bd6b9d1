// Shared pieces of the messaging suites: an engine with the packages module and the
// messaging components, a lesson scene to build in, and the push client and catalogue.
#pragma once

#include "app/messaging/InstallMessaging.h"
#include "platform/packages/InstallPackages.h"
#include "platform/packages/assets/AssetCatalogue.h"
#include "platform/packages/messaging/PushMessaging.h"
#include "tests/support/EngineFixture.h"

namespace app::test {

class MessagingTest : public platform::test::EngineTest {
 protected:
  MessagingTest() {
    installMessaging(engine);
    scene = &open("lesson");
    client = engine.service<platform::PushMessaging>();
    catalogue = engine.service<platform::AssetCatalogue>();
  }

  platform::Scene* scene = nullptr;
  platform::PushMessaging* client = nullptr;
  platform::AssetCatalogue* catalogue = nullptr;
};

}  // namespace app::test
