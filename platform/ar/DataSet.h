// DataSet and ObjectTracker: the object tracker owns data sets, each a named list of the
// image targets a recognising source should look for; only active data sets are looked
// for. Everything else refers to a data set through Ref<DataSet>, which reads empty once
// the data set is destroyed. The Tracker owns the object tracker; main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

class DataSet final : public Object {
 public:
  using Object::Object;

  bool isActive() const { return active_; }

  const std::vector<std::string>& targetNames() const { return targets_; }
  bool hasTarget(std::string_view name) const;
  // Adds the target once; false when it was already there.
  bool addTarget(std::string name);
  bool removeTarget(std::string_view name);

 private:
  friend class ObjectTracker;
  std::vector<std::string> targets_;
  bool active_ = false;
};

class ObjectTracker {
 public:
  // A new, empty and inactive data set.
  Ref<DataSet> createDataSet(std::string name = {});
  // The calls below return false for a data set this tracker does not own (or no longer).
  bool destroyDataSet(const Ref<DataSet>& dataSet);
  bool activateDataSet(const Ref<DataSet>& dataSet);
  bool deactivateDataSet(const Ref<DataSet>& dataSet);

  // In creation order.
  std::vector<Ref<DataSet>> dataSets() const;
  std::vector<Ref<DataSet>> activeDataSets() const;
  std::size_t dataSetCount() const { return sets_.size(); }

 private:
  DataSet* owned(const Ref<DataSet>& dataSet) const;

  std::vector<std::unique_ptr<DataSet>> sets_;
};

}  // namespace platform
