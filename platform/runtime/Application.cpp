/*
 * Stores a changed pause state, then tells subscribers, then the listener.
 */
#include "platform/runtime/Application.h"

namespace platform {

void Application::setPaused(bool pause) {
  if (paused_ == pause) return;
  paused_ = pause;
  paused.raise(pause);
  if (pauseListener_) pauseListener_(pause);
}

}  // namespace platform
