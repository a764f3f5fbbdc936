#pragma once
// Scene and template descriptions: plain JSON files that list objects, their transforms, their
// components with authored settings, and their children.
//
//   { "name": "Showcase",
//     "objects": [
//       { "name": "Main Camera", "position": [0, 0, -10],
//         "components": [ { "type": "Camera", "orthographicSize": 9.6 } ],
//         "children": [ ... ] } ] }
//
// Object keys: name (required), active, position, rotation (degrees about z), scale, layer, tag,
// components, children. A description is checked completely before anything is built: a fault
// anywhere names the file and the JSON path, and nothing of it is loaded.
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/desc.h"
#include "engine/core/object.h"

namespace eng {

class World;
class ComponentRegistry;

struct ComponentDesc {
  std::string type;
  // The component's object, "type" included; never changed after parsing, so copies share it.
  std::shared_ptr<const Json> settings;
  std::string path;  // JSON path, for errors found when building
};

struct ObjectDesc {
  std::string name;
  bool active = true;
  Vec3 position;
  float rotation = 0;
  Vec3 scale{1, 1, 1};
  int layer = 0;
  std::string tag;
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
};

struct SceneDesc {
  std::string name;
  std::string file;
  std::vector<ObjectDesc> objects;
};

/// Parses and checks a scene description. On any fault: nullopt, with every fault in `errors`.
std::optional<SceneDesc> ParseScene(const std::string& text, const std::string& file,
                                    const ComponentRegistry& registry, DescErrors& errors);
/// Parses and checks a template: one object description (the file's top-level object).
std::optional<ObjectDesc> ParseTemplate(const std::string& text, const std::string& file,
                                        const ComponentRegistry& registry, DescErrors& errors);
/// Builds an object tree under `parent` (nullptr: a root of the active scene). Every component
/// is loaded before any wakes; the tree wakes at once if it ends up active.
GameObject* Instantiate(World& world, const ObjectDesc& desc, GameObject* parent = nullptr);

/// A background scene load. Progress goes to 0.9 once the description is read and checked and
/// stays there until activation is allowed; the switch happens at the end of a frame.
class SceneLoad {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool Failed() const { return failed_; }
  const std::string& SceneName() const { return name_; }
  bool AllowSceneActivation() const { return allow_; }
  void SetAllowSceneActivation(bool allow) { allow_ = allow; }

 private:
  friend class SceneManager;
  std::string name_;
  std::atomic<float> progress_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> allow_{true};
  std::future<std::optional<SceneDesc>> parse_;
  std::optional<SceneDesc> desc_;
  DescErrors errors_;
};

/// True for a plain scene name: 1 to 64 ASCII letters, digits, '_', '-' and '.', not starting
/// with '.'. Scenes are looked up by name, so a name never reaches outside the scenes' folder.
bool IsSceneName(std::string_view name);

class SceneManager {
 public:
  /// Reads the text of a scene by name; returns nullopt when there is none. `file` is set to a
  /// name for error messages. May be called on a worker thread.
  using Source = std::function<std::optional<std::string>(const std::string& name, std::string& file)>;

  explicit SceneManager(World& world);
  ~SceneManager();
  /// Scenes are read from `<dir>/<name>.json` unless a source is set.
  void SetSceneDir(std::string dir);
  void SetSource(Source source) { source_ = std::move(source); }
  bool Exists(const std::string& name) const;

  /// Checks the scene now and switches to it at the end of the frame. False (and nothing
  /// changes) for a missing or malformed scene, or a name that is not a scene name.
  bool LoadScene(const std::string& name);
  /// Switches at once; for start-up and tools, outside the frame's update.
  bool LoadSceneNow(const std::string& name);
  /// Starts reading the scene on a worker thread.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  /// Called by the frame loop at the end of a frame: performs pending switches.
  void EndFrame();
  /// Called when a scene has been switched in (name).
  std::function<void(const std::string&)> onSceneLoaded;

 private:
  std::optional<SceneDesc> Read(const std::string& name, DescErrors& errors) const;
  void Activate(const SceneDesc& desc);

  World& world_;
  std::string dir_ = "content/scenes";
  Source source_;
  std::optional<SceneDesc> pending_;
  std::vector<std::shared_ptr<SceneLoad>> loads_;
};

}  // namespace eng
