#pragma once
// The one thing every configuration record must answer: the text it is looked up by.
#include <string>

namespace Common {

/// Implemented by every table record. Integer keys answer their decimal text ("7", never "07").
class TBL_DataKey {
 public:
  virtual ~TBL_DataKey() = default;
  /// The record's key as text, as stored in its table's map.
  virtual std::string Only_Key() const = 0;
};

}  // namespace Common
