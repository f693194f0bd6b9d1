// installPlatform: every engine module, installed once in the order their frame hooks must
// run within a phase (input sampling before the interface's dispatch, both before the tracker
// and the messaging client). The program and the test fixtures both start from it, so the
// module list is written here only. Calling it again changes nothing.
#pragma once

namespace platform {

class Engine;

void installPlatform(Engine& engine);

}  // namespace platform
