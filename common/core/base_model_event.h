#pragma once
// The listener side of the model change events: a model broadcasts an integer code, and every
// registered listener decides by the code what to do (codes it does not know are ignored).
#include <cstdint>
#include <string>
#include <vector>

namespace Common {

class ModelListeners;

/// Codes sent on BaseGameModel by the engine-facing parts of the common library.
enum class BaseModelEventType : int32_t {
  RefreshCamMgrBounds = 1000,  ///< the camera manager has fitted the camera to the screen
};

/// Implemented by every listener of a model. Both forms do nothing unless overridden, so a
/// listener only writes the one it is sent.
///
/// A listener that is destroyed while still registered takes itself off every model it was on,
/// so a broadcast never reaches a destroyed listener even when a screen forgets to unregister.
class BaseModelEvent {
 public:
  BaseModelEvent() = default;
  /// A copy is a new listener: it is registered nowhere.
  BaseModelEvent(const BaseModelEvent&) {}
  BaseModelEvent& operator=(const BaseModelEvent&) { return *this; }
  virtual ~BaseModelEvent();

  /// A change `code` (usually one of the model's enumerations, as its integer value).
  virtual void UpdateData(int32_t code) { (void)code; }
  /// A change `code` with texts that go with it.
  virtual void UpdateData(int32_t code, const std::vector<std::string>& value) {
    (void)code;
    (void)value;
  }

 private:
  friend class ModelListeners;
  std::vector<ModelListeners*> registeredIn_;  // the models' lists this listener is on
};

}  // namespace Common
