/*
 * Pairs a successful SDL_InitSubSystem with one SDL_QuitSubSystem, then shuts SDL down once no
 * subsystem is left open.
 */
#include "platform/drivers/sdl/SdlSubsystem.h"

#include <SDL.h>

namespace platform {

SdlSubsystem::SdlSubsystem(std::uint32_t flags) : flags_(flags) {
  ok_ = SDL_InitSubSystem(flags) == 0;
  if (!ok_) failure_ = SDL_GetError();
}

SdlSubsystem::~SdlSubsystem() {
  if (!ok_) return;
  SDL_QuitSubSystem(flags_);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace platform
