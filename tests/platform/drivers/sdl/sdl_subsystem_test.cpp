// Holding parts of SDL: each holder keeps its part open, and SDL closes when the last goes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/drivers/sdl/SdlSubsystem.h"

namespace platform::test {
namespace {

TEST(SdlSubsystemTest, APartStaysOpenUntilItsLastHolderGoes) {
  std::optional<SdlSubsystem> first(std::in_place, SDL_INIT_EVENTS);
  ASSERT_TRUE(first->ok()) << first->failure();
  {
    SdlSubsystem second(SDL_INIT_EVENTS);
    ASSERT_TRUE(second.ok());
  }
  EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u) << "the first holder still needs the events";
  first.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

}  // namespace
}  // namespace platform::test
