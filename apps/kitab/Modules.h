// Everything the program runs with, for the hosts to install: every engine module and app
// subsystem (services, frame work and component types), and the content kinds.
#pragma once

#include "platform/host/Host.h"

namespace kitab {

platform::ModuleInstaller programModules();

}  // namespace kitab
