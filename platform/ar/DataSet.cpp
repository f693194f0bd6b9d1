/*
 * Holds data sets on the heap in one list and hands out Ref handles to them. A call that takes a
 * handle first resolves it through owned(), which looks for the same object in sets_, so an empty
 * handle or another tracker's data set is refused before anything changes. Activation is just a
 * flag: the target list stays as it is while a set is inactive.
 */
#include "platform/ar/DataSet.h"

#include <algorithm>
#include <utility>

namespace platform {

bool DataSet::hasTarget(std::string_view name) const {
  return std::find(targets_.begin(), targets_.end(), name) != targets_.end();
}

bool DataSet::addTarget(std::string name) {
  if (hasTarget(name)) return false;
  targets_.push_back(std::move(name));
  return true;
}

bool DataSet::removeTarget(std::string_view name) {
  auto it = std::find(targets_.begin(), targets_.end(), name);
  if (it == targets_.end()) return false;
  targets_.erase(it);
  return true;
}

Ref<DataSet> ObjectTracker::createDataSet(std::string name) {
  // The list holds pointers, so a data set keeps its address when the list grows.
  sets_.push_back(std::make_unique<DataSet>(std::move(name)));
  return Ref<DataSet>(*sets_.back());
}

DataSet* ObjectTracker::owned(const Ref<DataSet>& dataSet) const {
  DataSet* set = dataSet.get();
  if (set == nullptr) return nullptr;
  for (const auto& s : sets_) {
    if (s.get() == set) return set;
  }
  return nullptr;
}

bool ObjectTracker::destroyDataSet(const Ref<DataSet>& dataSet) {
  DataSet* set = owned(dataSet);
  if (set == nullptr) return false;
  // Erasing the pointer deletes the data set; the others keep their creation order.
  std::erase_if(sets_, [set](const auto& s) { return s.get() == set; });
  return true;
}

bool ObjectTracker::activateDataSet(const Ref<DataSet>& dataSet) {
  DataSet* set = owned(dataSet);
  if (set == nullptr) return false;
  set->active_ = true;
  return true;
}

bool ObjectTracker::deactivateDataSet(const Ref<DataSet>& dataSet) {
  DataSet* set = owned(dataSet);
  if (set == nullptr) return false;
  set->active_ = false;
  return true;
}

std::vector<Ref<DataSet>> ObjectTracker::dataSets() const {
  std::vector<Ref<DataSet>> out;
  out.reserve(sets_.size());
  for (const auto& s : sets_) out.emplace_back(*s);
  return out;
}

std::vector<Ref<DataSet>> ObjectTracker::activeDataSets() const {
  std::vector<Ref<DataSet>> out;
  for (const auto& s : sets_) {
    if (s->active_) out.emplace_back(*s);
  }
  return out;
}

}  // namespace platform
