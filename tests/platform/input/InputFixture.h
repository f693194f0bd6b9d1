// Shared piece of the input suites: an engine with the input service installed and the
// scripted source at hand.
#pragma once

#include "platform/input/Input.h"
#include "platform/input/InstallInput.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

class InputTest : public EngineTest {
 protected:
  InputTest() { installInput(engine); }

  Input& input() { return *engine.service<Input>(); }
  ScriptedInput& script() { return input().scripted(); }
};

}  // namespace platform::test
