// Every kind of tour step the program knows, its inputs and its expectations, and a tour file
// checked against them without being run (what `kitab check` does for each tour). Main thread.
#pragma once

#include <string>

#include "platform/data/DataFaults.h"

namespace platform {
class Engine;
class TourPlayer;
}  // namespace platform

namespace kitab {

void addTourSteps(platform::TourPlayer& player);

// Reads the tour and checks every step against the program's inputs and expectations; faults
// go to `faults` with their JSON paths. Nothing is performed on the engine.
bool checkTourFile(platform::Engine& engine, const std::string& file, platform::DataFaults& faults);

}  // namespace kitab
