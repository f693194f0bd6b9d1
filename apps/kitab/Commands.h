// The program's commands: run, play, check, types and track. Each takes its own arguments (without the
// command word) and returns the process exit code; output goes to standard output, faults
// to standard error.
#pragma once

#include <string>
#include <vector>

namespace kitab {

int runCommand(const std::vector<std::string>& args, const char* argv0);
// In a window, in real time; headless where no window can be made.
int playCommand(const std::vector<std::string>& args, const char* argv0);
int checkCommand(const std::vector<std::string>& args, const char* argv0);
int typesCommand(const std::vector<std::string>& args);
// The page recogniser alone over frames from a folder or a video.
int trackCommand(const std::vector<std::string>& args);

}  // namespace kitab
