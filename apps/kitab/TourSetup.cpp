/*
 * Finds, prepares and reports on the tour of a run. setUpTour takes a tour file through reading,
 * step registration, validation and settings in that order, stopping with a printed reason at the
 * first failure, and then ties the player to the host through hooks. reportOutcome later turns the
 * end of the run into a message and an exit status, using the same TourSetup.
 */
#include "apps/kitab/TourSetup.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "apps/kitab/TourSteps.h"
#include "platform/core/FileRead.h"
#include "platform/data/ContentSource.h"

namespace kitab {

namespace {

constexpr const char* kDefaultTour = "tours/default.json";

// Runs before the tour is validated, so each body's presence and type are tested here instead of
// assumed.
bool namesScreenshot(const platform::Tour& tour) {
  for (const platform::TourStep& step : tour.steps) {
    if (step.isExpectation || !step.body || !step.body->is_object()) continue;
    const auto it = step.body->find("do");
    if (it != step.body->end() && it->is_string() && it->get<std::string>() == "screenshot") {
      return true;
    }
  }
  return false;
}

void printTourFaults(const platform::DataFaults& faults) {
  for (const auto& f : faults.all()) std::cerr << f.text() << "\n";
}

}  // namespace

bool findDefaultTour(const std::filesystem::path& folder, std::filesystem::path& tour) {
  // The default tour is content: it may not lead out of the folder any more than a scene.
  std::filesystem::path file;
  const platform::ContentRoot root(folder);
  // On failure `tour` is left as the caller passed it; it is cleared only once the name has
  // resolved.
  if (platform::Status s = root.resolve(kDefaultTour, file); !s) {
    std::cerr << kDefaultTour << ": " << s.error() << "\n";
    return false;
  }
  tour.clear();
  // Only a missing file counts as having no tour. Any other result hands the path on, so a file
  // that is there but unusable isn't silently ignored.
  if (platform::checkRegularFile(file) != platform::FileCheck::Missing) tour = file;
  return true;
}

bool setUpTour(platform::Engine& engine, const std::filesystem::path& tourFile, TourSetup& out) {
  platform::Tour tour;
  platform::DataFaults tourFaults(tourFile.string());
  if (!platform::Tour::read(tourFile.string(), tour, tourFaults)) {
    printTourFaults(tourFaults);
    return false;
  }
  // Must come before the next line, which moves the tour away.
  out.stepsPicture = namesScreenshot(tour);
  out.player = std::make_unique<platform::TourPlayer>(engine, std::move(tour));
  addTourSteps(*out.player);
  if (!out.player->validate(tourFaults)) {
    printTourFaults(tourFaults);
    return false;
  }
  if (platform::Status seeded = out.player->seedSettings(); !seeded) {
    std::cerr << seeded.error() << "\n";
    return false;
  }
  // endl flushes, so each line appears as it is narrated even when the output is piped.
  out.player->setNarrator([](const std::string& line) { std::cout << "- " << line << std::endl; });
  platform::TourPlayer& p = *out.player;
  // The hooks refer to the player that `out.player` owns: moving the TourSetup keeps them valid,
  // while replacing or destroying the player leaves them dangling.
  out.hooks.beforeFrame = [&p] { return p.beforeFrame(); };
  out.hooks.finished = [&p] { return p.finished(); };
  out.hooks.afterEnd = [&p] { return p.afterEnd(); };
  return true;
}

int reportOutcome(const platform::RunOutcome& outcome, const TourSetup& tour,
                  std::uint64_t maxFrames, const std::string& command) {
  const platform::TourPlayer* player = tour.player.get();
  switch (outcome.end) {
    case platform::RunEnd::Failed:
      std::cerr << (player && player->failed() ? player->failure()
                                               : command + ": the run failed")
                << "\n";
      return 1;
    case platform::RunEnd::Finished:
      std::cout << "tour '" << player->tour().name << "' passed after " << outcome.frames
                << " frames\n";
      return 0;
    case platform::RunEnd::Quit:
      if (player) {
        std::cout << "tour '" << player->tour().name << "' passed; the application quit after "
                  << outcome.frames << " frames\n";
      }
      return 0;
    case platform::RunEnd::FrameLimit:
      // Without a tour, reaching the frame limit is an ordinary end and gives 0.
      if (player) {
        std::cerr << "tour '" << player->tour().name << "' did not finish within " << maxFrames
                  << " frames\n";
        return 1;
      }
      return 0;
  }
  return 1;
}

}  // namespace kitab
