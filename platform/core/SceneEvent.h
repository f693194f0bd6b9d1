// SceneEvent: an event with listeners set in the scene data (persistent calls: a target
// object, an operation name and an argument) and listeners added at run time. Raising it
// calls the persistent calls, then the run-time listeners, each in the order they were
// added. removeAllListeners removes the run-time listeners only. Zero or one argument.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/registry/Value.h"
#include "platform/core/registry/ValueCodec.h"

namespace platform {

struct PersistentCall {
  Ref<Object> target;
  std::string operation;
  Value argument;        // the bound argument
  bool dynamic = false;  // pass the event's own argument instead of the bound one
};

namespace detail {
// Calls a persistent call through the target's registry; faults go to the target's log.
void invokePersistent(const PersistentCall& call, const Value* eventArgument);
}  // namespace detail

template <class... Args>
class SceneEvent {
  static_assert(sizeof...(Args) <= 1, "a SceneEvent carries zero or one argument");

 public:
  using Function = std::function<void(Args...)>;
  // A run-time listener; the same listener may be added more than once.
  using Listener = std::shared_ptr<const Function>;

  static Listener makeListener(Function f) {
    return std::make_shared<const Function>(std::move(f));
  }

  Listener addListener(Function f) {
    Listener l = makeListener(std::move(f));
    listeners_.push_back(l);
    return l;
  }
  void addListener(const Listener& listener) {
    if (listener) listeners_.push_back(listener);
  }
  // Removes every registration of that listener.
  void removeListener(const Listener& listener) { std::erase(listeners_, listener); }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  std::vector<PersistentCall>& persistentCalls() { return persistent_; }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  void addPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }

  void invoke(Args... args) const {
    // Listeners may add or remove listeners while the event runs: work on a snapshot.
    const std::vector<PersistentCall> calls = persistent_;
    const std::vector<Listener> listeners = listeners_;
    if constexpr (sizeof...(Args) == 0) {
      for (const auto& call : calls) detail::invokePersistent(call, nullptr);
    } else {
      const Value argument = (ValueCodec<std::decay_t<Args>>::encode(args), ...);
      for (const auto& call : calls) detail::invokePersistent(call, &argument);
    }
    for (const auto& l : listeners) (*l)(args...);
  }

 private:
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> listeners_;
};

// Scene data sets a SceneEvent field as a list of calls, each [target, operation, argument]
// or [target, operation, argument, dynamic].
template <class... Args>
struct ValueCodec<SceneEvent<Args...>> {
  static constexpr ValueType type = ValueType::List;
  static std::string label() { return "event (list of [target, operation, argument])"; }
  static TypeDescPtr desc() { return TypeDesc::of(TypeKind::Event); }
  static Value encode(const SceneEvent<Args...>& e) {
    Value::List calls;
    for (const auto& c : e.persistentCalls()) {
      calls.push_back(
          Value(Value::List{Value(c.target), Value(c.operation), c.argument, Value(c.dynamic)}));
    }
    return Value(std::move(calls));
  }
  static bool decode(const Value& v, SceneEvent<Args...>& out) {
    const Value::List* list = v.get<Value::List>();
    if (list == nullptr) return false;
    std::vector<PersistentCall> calls;
    for (const Value& item : *list) {
      const Value::List* parts = item.get<Value::List>();
      if (parts == nullptr || parts->size() < 2 || parts->size() > 4) return false;
      PersistentCall call;
      if (!ValueCodec<Ref<Object>>::decode((*parts)[0], call.target)) return false;
      const std::string* op = (*parts)[1].get<std::string>();
      if (op == nullptr) return false;
      call.operation = *op;
      if (parts->size() > 2) call.argument = (*parts)[2];
      if (parts->size() > 3) {
        const bool* dynamic = (*parts)[3].get<bool>();
        if (dynamic == nullptr) return false;
        call.dynamic = *dynamic;
      }
      calls.push_back(std::move(call));
    }
    out.persistentCalls() = std::move(calls);
    return true;
  }
};

}  // namespace platform
