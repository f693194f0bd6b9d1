// Notification<Args...>: an engine notification (scene loaded, scene unloaded, ...) that
// handlers subscribe to. A handler may be tied to an owner object and a name; it is dropped
// once its owner is destroyed, and unsubscribe(owner, name) removes the most recent such
// subscription, so subscribing the same handler twice needs two removals. Raising calls
// the handlers subscribed when the raise began, in subscription order, even those that an
// earlier handler of the same raise unsubscribes; only a destroyed owner is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

template <class... Args>
class Notification {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id subscribe(Handler handler) { return add(Ref<Object>(), false, {}, std::move(handler)); }
  Id subscribe(Object& owner, std::string name, Handler handler) {
    return add(Ref<Object>(owner), true, std::move(name), std::move(handler));
  }
  void unsubscribe(Id id) {
    for (auto& e : entries_) {
      if (e.id == id) e.removed = true;
    }
    sweep();
  }
  // Removes the most recent subscription of that owner and name; false if none.
  bool unsubscribe(const Object& owner, std::string_view name) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (!it->removed && it->owned && it->owner.get() == &owner && it->name == name) {
        it->removed = true;
        sweep();
        return true;
      }
    }
    return false;
  }
  std::size_t count() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += alive(e) ? 1 : 0;
    return n;
  }
  std::size_t count(const Object& owner, std::string_view name) const {
    std::size_t n = 0;
    for (const auto& e : entries_) {
      n += alive(e) && e.owner.get() == &owner && e.name == name ? 1 : 0;
    }
    return n;
  }

  void raise(Args... args) {
    struct Call {
      Ref<Object> owner;
      bool owned;
      Handler handler;
    };
    std::vector<Call> calls;
    calls.reserve(entries_.size());
    for (const auto& e : entries_) {
      if (alive(e)) calls.push_back({e.owner, e.owned, e.handler});
    }
    ++raising_;
    for (const auto& c : calls) {
      if (!c.owned || c.owner) c.handler(args...);
    }
    --raising_;
    sweep();
  }

 private:
  struct Entry {
    Id id;
    Ref<Object> owner;
    bool owned;
    std::string name;
    Handler handler;
    bool removed = false;
  };
  static bool alive(const Entry& e) { return !e.removed && (!e.owned || e.owner); }

  Id add(Ref<Object> owner, bool owned, std::string name, Handler handler) {
    const Id id = ++lastId_;
    entries_.push_back({id, std::move(owner), owned, std::move(name), std::move(handler)});
    return id;
  }
  void sweep() {
    if (raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return !alive(e); });
  }

  std::vector<Entry> entries_;
  Id lastId_ = 0;
  int raising_ = 0;
};

}  // namespace platform
