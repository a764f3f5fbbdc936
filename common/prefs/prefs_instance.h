#pragma once
// The one lazily made instance of a preference set, shared by the plain and enciphered bases.

namespace Common {

/// The set of class T, created on first access (which calls Init("")) and kept for the run.
template <class T>
T& PrefsInstance() {
  static T* const instance = [] {
    T* created = new T();
    created->Init("");
    return created;
  }();
  return *instance;
}

}  // namespace Common
