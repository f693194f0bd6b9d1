// How many threads the image library's own parallel loops may use, for the whole process; 0
// lets it choose. Called once, at start, by a command that measures recognition (kitab
// track); everything else leaves the library's default alone. Main thread only.
#pragma once

namespace platform {

void setVisionThreads(int threads);

}  // namespace platform
