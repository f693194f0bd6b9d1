// TourPlayer: plays a Tour against an engine. Before each frame it performs the steps that
// are due (time and frame so far); inputs go to the actions that modules registered by name,
// expectations to the checks registered under their key (the player's own among them). Each
// action and check declares the StepShape of its members; validate() checks a whole tour
// against them before it runs, and a step that does not fit, or whose code throws while it
// reads the step, fails with a message instead of ending the program. The first failed step
// stops the tour and says which step failed and what was seen. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Status.h"
#include "platform/tour/StepShape.h"
#include "platform/tour/Tour.h"

namespace platform {

class Engine;
class SceneObject;

class TourPlayer {
 public:
  // Performs one input step ({"do": name, ...}), whose members fit `shape` beside "at",
  // "frame" and "do"; a failed Status fails the tour with its message.
  using Action = std::function<Status(const StepMembers& step, TourPlayer& player)>;

  TourPlayer(Engine& engine, Tour tour);

  void addAction(std::string name, StepShape shape, Action action);
  bool hasAction(std::string_view name) const;

  // Checks one expectation; an expectation whose object has member `key` goes to the check
  // registered under that key ({"parameter": ...} to the "parameter" check), the first one
  // registered when it has several. The shape covers the whole object, `key` included.
  using Expectation = std::function<Status(const StepMembers& expectation, TourPlayer& player)>;
  void addExpectation(std::string key, StepShape shape, Expectation expectation);

  // Checks every step against the shape of its input or expectation: faults at the JSON path
  // of each bad member, unknown inputs, expectations and members. True when there is none.
  bool validate(DataFaults& faults) const;

  // Writes the tour's settings into the engine's settings store; called before the first
  // frame. A value the store cannot keep fails with the store's reason.
  Status seedSettings();
  // Performs the steps due before the next frame. False once the tour has failed.
  bool beforeFrame();
  // The application has ended: the steps left are checked now (expectations about what the
  // end left behind, such as a setting); an input left over fails the tour.
  bool afterEnd();
  // Called with a line for each step as it happens, so a person can follow the run.
  void setNarrator(std::function<void(const std::string&)> narrator) {
    narrator_ = std::move(narrator);
  }
  bool finished() const { return doneCount_ == tour_.steps.size() && later_.empty(); }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  const Tour& tour() const { return tour_; }

  // For inputs that span frames (a drag): runs `f` before the frame that comes `frames`
  // frames from now (1 = the next one). The tour is not finished while any wait.
  void later(std::uint64_t frames, std::function<void()> f);

  Engine& engine() { return engine_; }
  // An object by its path from a root of an open scene ("Canvas/Play"), or of one scene
  // ("hub:Canvas/Play"); active or not.
  SceneObject* findObject(std::string_view path) const;
  const LogCapture& log() const { return capture_; }

 private:
  struct Registered {
    std::string name;
    StepShape shape;
    std::function<Status(const StepMembers&, TourPlayer&)> run;
  };
  void addOwnExpectations();
  const Registered* expectationFor(const nlohmann::json& expectation) const;
  bool checkStep(const TourStep& step, DataFaults& faults) const;
  Status run(const TourStep& step);
  bool perform(std::size_t index);
  std::string describe(const TourStep& step) const;
  std::function<void(const std::string&)> narrator_;

  Engine& engine_;
  Tour tour_;
  std::map<std::string, Registered, std::less<>> actions_;
  std::vector<Registered> expectations_;  // in the order they were registered
  LogCapture capture_;
  struct Later {
    std::uint64_t frame;
    std::function<void()> f;
  };
  std::vector<Later> later_;
  std::vector<bool> done_;
  std::size_t doneCount_ = 0;
  std::string failure_;
};

}  // namespace platform
