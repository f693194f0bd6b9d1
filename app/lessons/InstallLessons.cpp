/*
 * Calls the seven family installers in turn on the same engine. It holds no guard of its own, so a
 * harmless second call depends on each installer.
 */
#include "app/lessons/InstallLessons.h"

#include "app/lessons/animations/InstallAnimations.h"
#include "app/lessons/atom/InstallAtom.h"
#include "app/lessons/circuits/InstallCircuits.h"
#include "app/lessons/labels/InstallLabels.h"
#include "app/lessons/samples/InstallSamples.h"
#include "app/lessons/sky/InstallSky.h"
#include "app/lessons/thermometer/InstallThermometer.h"

namespace app {

void installLessons(platform::Engine& engine) {
  installAnimations(engine);
  installLabels(engine);
  installThermometer(engine);
  installCircuits(engine);
  installAtom(engine);
  installSky(engine);
  installSamples(engine);
}

}  // namespace app
