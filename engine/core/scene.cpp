/*
 * Turns JSON text into checked descriptions, and descriptions into live object trees. ParseScene
 * and ParseTemplate share ParseObject, which adds every fault it meets to one DescErrors, and they
 * give nothing back if there was a fault. Instantiate then builds a tree inactive through Build
 * and wakes it in one step. SceneManager sits on top: Read fetches and parses a scene by name, the
 * load methods hold the result in `pending_` or `loads_`, and EndFrame or LoadSceneNow passes it
 * to Activate, which unloads the old scenes before it builds the new one.
 */
#include "engine/core/scene.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/whole_file.h"
#include "engine/core/world.h"

namespace eng {

namespace {

// Objects nested deeper than this are refused: building, waking and destroying a tree recurse
// once per level. The shipped screens nest 7 deep.
constexpr int kMaxObjectDepth = 64;

bool ParseObject(const DescReader& r, const ComponentRegistry& registry, ObjectDesc& out, int depth = 1) {
  // Errors are shared by the whole document, so success here means that no line was added since
  // this call began, children included. A top object has depth 1, so level 64 is still read and
  // level 65 is refused.
  size_t before = r.Errors().lines.size();
  if (depth > kMaxObjectDepth) {
    r.Error("objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    return false;
  }
  if (!r.Has("name")) r.Error("an object needs a \"name\"");
  out.name = r.String("name");
  out.active = r.Bool("active", true);
  out.position = r.GetVec3("position", {});
  out.rotation = r.Float("rotation", 0);
  out.scale = r.GetVec3("scale", {1, 1, 1});
  out.layer = r.Int("layer", 0);
  out.tag = r.String("tag");
  if (out.layer < 0 || out.layer > 31) r.Error("layer", "expected 0 to 31");
  for (const DescReader& c : r.Array("components")) {
    if (!c.json().is_object()) continue;
    std::string type = c.String("type");
    if (type.empty()) {
      c.Error("a component needs a \"type\"");
      continue;
    }
    auto probe = registry.Create(type);
    if (!probe) {
      c.Error("type", "unknown component type '" + type + "'");
      continue;
    }
    // Loading a throw-away instance checks every setting without building anything.
    probe->Load(c);
    c.CheckUnknown();
    // The settings are copied out of the parsed document, which is local to ParseScene or
    // ParseTemplate and gone by the time Build loads from them.
    out.components.push_back({type, std::make_shared<const Json>(c.json()), c.Path()});
  }
  for (const DescReader& ch : r.Array("children")) {
    if (!ch.json().is_object()) continue;
    ObjectDesc child;
    ParseObject(ch, registry, child, depth + 1);
    out.children.push_back(std::move(child));
  }
  r.CheckUnknown();
  return r.Errors().lines.size() == before;
}

std::optional<Json> ParseJson(const std::string& text, DescErrors& errors) {
  // The raw text is checked for depth first, so text nested too deep never reaches the parser.
  if (std::string fault = JsonDepthFault(text); !fault.empty()) {
    errors.Add("", "not read: " + fault);
    return std::nullopt;
  }
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {  // a syntax fault, or a number too large for a double
    errors.Add("", std::string("not valid JSON: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace

std::optional<SceneDesc> ParseScene(const std::string& text, const std::string& file,
                                    const ComponentRegistry& registry, DescErrors& errors) {
  errors.file = file;
  auto json = ParseJson(text, errors);
  if (!json) return std::nullopt;
  DescReader r(*json, "", errors);
  SceneDesc desc;
  desc.file = file;
  desc.name = r.String("name");
  for (const DescReader& o : r.Array("objects")) {
    if (!o.json().is_object()) continue;
    ObjectDesc od;
    ParseObject(o, registry, od);
    desc.objects.push_back(std::move(od));
  }
  r.CheckUnknown();
  // Any entry counts, also one that was there before the call, so callers must pass in an empty
  // `errors`.
  if (!errors.Empty()) return std::nullopt;
  return desc;
}

std::optional<ObjectDesc> ParseTemplate(const std::string& text, const std::string& file,
                                        const ComponentRegistry& registry, DescErrors& errors) {
  errors.file = file;
  auto json = ParseJson(text, errors);
  if (!json) return std::nullopt;
  DescReader r(*json, "", errors);
  ObjectDesc desc;
  ParseObject(r, registry, desc);
  if (!errors.Empty()) return std::nullopt;
  return desc;
}

namespace {
// Returns the tree with its root still inactive, whatever `desc.active` says; Instantiate sets
// that flag last.
GameObject* Build(World& world, const ObjectDesc& desc, GameObject* parent) {
  GameObject* o = world.Create(desc.name, parent);
  o->SetActive(false);  // nothing wakes until the whole tree is there
  o->SetLocalPosition(desc.position);
  o->SetLocalRotation(desc.rotation);
  o->SetLocalScale(desc.scale);
  o->SetLayer(desc.layer);
  o->SetTag(desc.tag);
  for (const ComponentDesc& cd : desc.components) {
    auto c = world.Registry().Create(cd.type);
    if (!c) continue;  // checked when parsed
    // Faults reported here are dropped: ParseObject has already loaded the same settings into a
    // probe and reported them.
    DescErrors errors;
    DescReader r(*cd.settings, cd.path, errors);
    c->Load(r);
    // Attached only after Load, so the component has its settings before Awake can run.
    o->AttachComponent(std::move(c));
  }
  for (const ObjectDesc& child : desc.children) {
    GameObject* c = Build(world, child, o);
    // The parent is still inactive, so this only records the child's own flag. A child authored
    // inactive therefore stays asleep when the root wakes.
    c->SetActive(child.active);
  }
  return o;
}
}  // namespace

GameObject* Instantiate(World& world, const ObjectDesc& desc, GameObject* parent) {
  GameObject* o = Build(world, desc, parent);
  o->SetActive(desc.active);
  return o;
}

bool IsSceneName(std::string_view name) {
  // Refusing a leading dot rules out "." and "..", while a dot further in is fine: "level.2"
  // passes.
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name) {
    // Plain range checks do not depend on the locale, and the bytes of non-ASCII UTF-8 letters
    // fail them whether char is signed or not.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

SceneManager::SceneManager(World& world) : world_(world) {}

// A worker uses this manager and its SceneLoad through plain pointers, so both must outlive the
// parse. A caller may still hold the SceneLoad, so its future is waited for here.
SceneManager::~SceneManager() {
  for (auto& l : loads_)
    if (l->parse_.valid()) l->parse_.wait();
}

void SceneManager::SetSceneDir(std::string dir) { dir_ = std::move(dir); }

std::optional<SceneDesc> SceneManager::Read(const std::string& name, DescErrors& errors) const {
  std::string file;
  std::optional<std::string> text;
  if (!IsSceneName(name)) {
    errors.file = "scenes";
    errors.Add("", "'" + name + "' is not a scene name (letters, digits, '_', '-' and '.', not a path)");
    return std::nullopt;
  }
  if (source_) {
    text = source_(name, file);
  } else {
    file = dir_ + "/" + name + ".json";
    // Never from a pipe or a device, and within the content limit: the start waits for this.
    std::error_code ec;
    std::string why;
    // A file that does not exist leaves `text` empty and ends in "no scene named" below; one that
    // exists but cannot be read gets its own message.
    if (std::filesystem::exists(file, ec)) {
      text = ReadWholeFile(file, &why);
      if (!text) {
        errors.file = file;
        errors.Add("", "the scene '" + name + "' cannot be read: " + why);
        return std::nullopt;
      }
    }
  }
  errors.file = file.empty() ? name : file;
  if (!text) {
    errors.Add("", "no scene named '" + name + "'");
    return std::nullopt;
  }
  return ParseScene(*text, errors.file, world_.Registry(), errors);
}

// Looks only for the scene and parses nothing, so LoadScene can still fail after this returns
// true.
bool SceneManager::Exists(const std::string& name) const {
  if (!IsSceneName(name)) return false;
  std::string file;
  if (source_) return source_(name, file).has_value();
  std::error_code ec;
  return std::filesystem::is_regular_file(dir_ + "/" + name + ".json", ec);
}

bool SceneManager::LoadScene(const std::string& name) {
  DescErrors errors;
  auto desc = Read(name, errors);
  if (!desc) {
    LogError(errors.Text());
    return false;
  }
  if (desc->name.empty()) desc->name = name;
  // A later call in the same frame replaces the earlier request; a failed call leaves it in place.
  pending_ = std::move(desc);
  return true;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
  if (!LoadScene(name)) return false;
  auto desc = std::move(*pending_);
  // Cleared before Activate, so a LoadScene called from an Awake in the new scene is kept for the
  // next EndFrame.
  pending_.reset();
  Activate(desc);
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  SceneLoad* raw = load.get();
  // The plain pointer stays valid because `loads_` keeps the load until EndFrame has collected the
  // result. A missing or malformed scene shows up later through Failed(), not in the return value.
  load->parse_ = std::async(std::launch::async, [this, name, raw]() {
    auto desc = Read(name, raw->errors_);
    if (desc) raw->progress_ = 0.9f;
    return desc;
  });
  loads_.push_back(load);
  return load;
}

void SceneManager::EndFrame() {
  for (size_t i = 0; i < loads_.size();) {
    // A copy of the shared pointer keeps the load alive after it is erased, and while callbacks in
    // Activate add to `loads_`.
    auto load = loads_[i];
    // A zero wait only polls, so the frame never stalls on a parse. After get() the future is no
    // longer valid, and a load held back by `allow_` is not polled again.
    if (!load->desc_ && load->parse_.valid() &&
        load->parse_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      load->desc_ = load->parse_.get();
      if (!load->desc_) {
        LogError(load->errors_.Text());
        load->failed_ = true;
        load->done_ = true;
        loads_.erase(loads_.begin() + i);
        continue;
      }
      if (load->desc_->name.empty()) load->desc_->name = load->name_;
    }
    if (load->desc_ && load->allow_) {
      Activate(*load->desc_);
      load->desc_.reset();
      load->progress_ = 1.0f;
      load->done_ = true;
      loads_.erase(loads_.begin() + i);
      continue;
    }
    i++;
  }
  // Runs after the background loads, so when both are ready in one frame the scene from LoadScene
  // is the one that remains.
  if (pending_) {
    auto desc = std::move(*pending_);
    pending_.reset();
    Activate(desc);
  }
}

void SceneManager::Activate(const SceneDesc& desc) {
  std::vector<int> old;
  for (GameObject* r : world_.AllRoots())
    if (r->SceneId() != kPersistentScene && std::find(old.begin(), old.end(), r->SceneId()) == old.end())
      old.push_back(r->SceneId());
  // The active scene may have no roots and so be missed by the loop above; adding it removes its
  // empty root list too.
  if (std::find(old.begin(), old.end(), world_.ActiveScene()) == old.end())
    old.push_back(world_.ActiveScene());
  for (int id : old) world_.UnloadScene(id);
  world_.BeginScene(desc.name);
  // Each tree wakes as soon as it is built, so an Awake cannot find objects listed later in the
  // scene. Start can, as it waits for World::StartPending.
  for (const ObjectDesc& o : desc.objects) Instantiate(world_, o);
  if (onSceneLoaded) onSceneLoaded(desc.name);
}

}  // namespace eng
