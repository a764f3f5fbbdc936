#pragma once
// What every library façade has in common: one instance for the run (`Self`), the implementation
// in force (`iFace`, the façade's own built-in behaviour until the game installs another) and the
// way to install one.
//
//   class AppFace : public BuiltInAppFace, public Common::Facade<AppFace, IAppFace> { ... };
namespace Common {

template <class Derived, class Interface>
class Facade {
 public:
  /// The façade, created on first use.
  static Derived& Self() {
    static Derived& self = *[] {
      static Derived made;
      made.iFace = &made;
      return &made;
    }();
    return self;
  }
  /// The implementation in force: the façade itself until another is installed.
  static Interface& Instance() { return *Self().iFace; }
  /// Installs `appFace` (not owned: it must outlive its use; the game's app manager lives for
  /// the run). nullptr puts the façade's own implementation back.
  static void AssembleAppFace(Interface* appFace) {
    Derived& self = Self();
    self.iFace = appFace ? appFace : static_cast<Interface*>(&self);
  }

  Interface* iFace = nullptr;
};

}  // namespace Common
