/*
 * Turns JSON clip descriptions into keyframe clips and plays one clip at a time on a tree of game
 * objects. Loading checks each curve and clip, and only clips read without an error reach the
 * player. During play, Advance moves an unwrapped clock and detects the end, while Sample wraps
 * that clock into the clip, evaluates each curve and writes the value to the object its path
 * names. The two are separate calls, so a clip that has ended can still be sampled at its last
 * frame.
 */
#include "engine/render/animation_clip.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/color_target.h"

namespace eng {

// Outside the key range the nearest end value holds, and a curve without keys gives 0. Keys must
// be sorted by time. Two keys may share a time to make a jump: with (0,0), (1,5), (1,9), (2,9), t
// = 1 gives 5 and anything just above it gives 9.
float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Clips have a handful of keys; a linear scan beats a binary search at that size.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) i++;
  const AnimationKey& k0 = keys[i - 1];
  const AnimationKey& k1 = keys[i];
  float span = k1.time - k0.time;
  float s = span > 0 ? (t - k0.time) / span : 1;
  // Active is an on/off value, so it never blends, whatever interpolation the clip asks for.
  switch (property == AnimProperty::Active ? CurveInterpolation::Constant : interpolation) {
    case CurveInterpolation::Constant:
      // The scan stops at a key whose time equals t, which makes s 1, so a key's value already
      // applies at its own time.
      return s >= 1 ? k1.value : k0.value;
    case CurveInterpolation::Smooth:
      // Eases in and out with zero slope at both keys: s = 0.25 becomes 0.15625, while 0.5 stays
      // 0.5.
      s = s * s * (3 - 2 * s);
      break;
    case CurveInterpolation::Linear:
      break;
  }
  return k0.value + (k1.value - k0.value) * s;
}

float AnimationClip::WrapTime(float t, bool* ended) const {
  if (ended) *ended = false;
  if (t < 0) t = 0;
  // Returns before the fmod calls, which would give NaN for a zero length. Such a Once clip ends
  // at once; the other modes stay at time 0.
  if (length <= 0) {
    if (ended) *ended = wrap == WrapMode::Once;
    return 0;
  }
  switch (wrap) {
    case WrapMode::Loop:
      return std::fmod(t, length);
    case WrapMode::PingPong: {
      // Folds the second half of a double-length cycle back: with length 2, t = 3 gives m = 3 and
      // returns 1.
      float m = std::fmod(t, 2 * length);
      return m > length ? 2 * length - m : m;
    }
    case WrapMode::Once:
      if (t >= length) {
        if (ended) *ended = true;
        // Returns the length rather than t, so the final pose is exact however far the last frame
        // overshot. ClampForever holds the same pose but never reports an end.
        return length;
      }
      return t;
    case WrapMode::ClampForever:
      return t < length ? t : length;
  }
  return t;
}

namespace {

// The position in this list is cast to AnimProperty, so the order must match the enumerators.
const std::vector<std::string> kProperties = {"position.x", "position.y", "position.z", "scale", "scale.x",
                                              "scale.y",    "scale.z",    "rotation",   "alpha", "color.r",
                                              "color.g",    "color.b",    "color.a",    "active"};

bool LoadKeys(const DescReader& r, AnimationCurve& curve) {
  r.Consume("keys");
  if (!r.Has("keys")) {
    r.Error("a curve needs \"keys\": [[time, value], …]");
    return false;
  }
  const Json& keys = r.json()["keys"];
  if (!keys.is_array() || keys.empty()) {
    r.Error("keys", "expected a non-empty array of [time, value]");
    return false;
  }
  for (size_t i = 0; i < keys.size(); i++) {
    const Json& k = keys[i];
    std::string where = "keys/" + std::to_string(i);
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !(k[1].is_number() || k[1].is_boolean())) {
      r.Error(where, "expected [time, value]");
      return false;
    }
    AnimationKey key;
    key.time = k[0].get<float>();
    // Booleans become 1 or 0, which fall on either side of the 0.5 threshold Sample uses for
    // Active.
    key.value = k[1].is_boolean() ? (k[1].get<bool>() ? 1.0f : 0.0f) : k[1].get<float>();
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
      r.Error(where, "expected finite numbers");
      return false;
    }
    // Evaluate relies on this order; equal times pass, as they form a jump.
    if (!curve.keys.empty() && key.time < curve.keys.back().time) {
      r.Error(where, "key times must not go down");
      return false;
    }
    curve.keys.push_back(key);
  }
  return true;
}

}  // namespace

// Succeeds only if the error count has not grown, so one call reports as many problems as it can
// instead of stopping at the first.
bool LoadClip(const DescReader& r, AnimationClip& out) {
  size_t before = r.Errors().lines.size();
  out.name = r.String("name");
  if (out.name.empty()) r.Error("a clip needs a \"name\"");
  out.wrap = static_cast<WrapMode>(r.Enum("wrap", {"once", "loop", "pingpong", "clampForever"}, 0));
  out.next = r.String("next");
  float lastKey = 0;
  for (const DescReader& c : r.Array("curves")) {
    AnimationCurve curve;
    curve.path = c.String("path");
    if (!c.Has("property")) c.Error("a curve needs a \"property\"");
    curve.property = static_cast<AnimProperty>(c.Enum("property", kProperties, 0));
    curve.interpolation =
        static_cast<CurveInterpolation>(c.Enum("interpolation", {"linear", "constant", "smooth"}, 0));
    if (LoadKeys(c, curve)) {
      lastKey = std::max(lastKey, curve.keys.back().time);
      out.curves.push_back(std::move(curve));
    }
    c.CheckUnknown();
  }
  // Without an explicit length the clip ends at its latest key. A longer one holds the last
  // values: keys up to 1 with length 1.5 pause for 0.5 before a loop restarts.
  out.length = r.Float("length", lastKey);
  // The negated comparison also catches NaN.
  if (!(out.length >= 0) || !std::isfinite(out.length)) {
    r.Error("length", "expected a number >= 0");
    out.length = lastKey;
  }
  r.CheckUnknown();
  return r.Errors().lines.size() == before;
}

std::vector<ClipPtr> LoadClips(const DescReader& r, const std::string& key) {
  std::vector<ClipPtr> clips;
  std::set<std::string> names;
  for (const DescReader& c : r.Array(key)) {
    if (!c.json().is_object()) continue;  // the reader has reported it
    auto clip = std::make_shared<AnimationClip>();
    bool ok = LoadClip(c, *clip);
    // The name is recorded even when the clip failed to load, so a later clip reusing it is still
    // reported and skipped.
    if (!clip->name.empty() && !names.insert(clip->name).second) {
      c.Error("name", "a clip named '" + clip->name + "' is already listed");
      continue;
    }
    if (ok) clips.push_back(std::move(clip));
  }
  return clips;
}

void ClipPlayer::AddClip(ClipPtr clip) {
  if (!clip) return;
  for (auto& c : clips_)
    if (c->name == clip->name) {
      // A replaced clip that is current carries on with the new curves at the same time and
      // playing state. This must precede the move below, which empties `clip`.
      if (current_ == c) current_ = clip;
      c = std::move(clip);
      targets_.clear();
      return;
    }
  clips_.push_back(std::move(clip));
}

ClipPtr ClipPlayer::Find(const std::string& name) const {
  for (const auto& c : clips_)
    if (c->name == name) return c;
  return nullptr;
}

bool ClipPlayer::Play(const std::string& name) {
  ClipPtr clip = Find(name);
  if (!clip) {
    LogError("animation: there is no clip '" + name + "'");
    return false;
  }
  // Cached targets are indexed by curve, so they are valid for one clip only; replaying the same
  // clip keeps them.
  if (clip != current_) targets_.clear();
  current_ = std::move(clip);
  time_ = 0;
  playing_ = true;
  return true;
}

// Returns true just once, on the call where a Once clip runs out. The clip and its time are kept,
// so Sample goes on applying the last frame.
bool ClipPlayer::Advance(float dt) {
  if (!playing_ || !current_) return false;
  // A zero, negative or non-finite dt adds no time, but the end check below still runs.
  if (dt > 0 && std::isfinite(dt)) time_ += dt;
  bool ended = false;
  current_->WrapTime(time_, &ended);
  if (ended) playing_ = false;
  return ended;
}

GameObject* ClipPlayer::Target(GameObject& root, size_t i) {
  if (targets_.size() != current_->curves.size()) {
    targets_.assign(current_->curves.size(), ObjectRef());
    missingLogged_.assign(current_->curves.size(), false);
  }
  World& world = root.GetWorld();
  // A handle that no longer resolves falls through to a new path lookup, so a recreated child is
  // picked up again.
  if (GameObject* o = world.Get(targets_[i].handle)) return o;
  const std::string& path = current_->curves[i].path;
  GameObject* o = path.empty() ? &root : root.Find(path);
  if (!o) {
    // The lookup is retried on each sample, but a missing child is logged once per curve until the
    // cache is rebuilt.
    if (!missingLogged_[i])
      LogError("animation '" + current_->name + "' on '" + root.FullPath() + "': no child '" + path + "'");
    missingLogged_[i] = true;
    return nullptr;
  }
  targets_[i] = o->Ref();
  return o;
}

void ClipPlayer::Sample(GameObject& root) {
  if (!current_) return;
  float t = current_->WrapTime(time_);
  for (size_t i = 0; i < current_->curves.size(); i++) {
    const AnimationCurve& curve = current_->curves[i];
    GameObject* o = Target(root, i);
    if (!o) continue;
    float v = curve.Evaluate(t);
    // Read afresh for each curve, so separate x and y curves on one object add up instead of
    // overwriting each other.
    Vec3 p = o->LocalPosition();
    Vec3 s = o->LocalScale();
    switch (curve.property) {
      case AnimProperty::PositionX:
        o->SetLocalPosition({v, p.y, p.z});
        break;
      case AnimProperty::PositionY:
        o->SetLocalPosition({p.x, v, p.z});
        break;
      case AnimProperty::PositionZ:
        o->SetLocalPosition({p.x, p.y, v});
        break;
      case AnimProperty::Scale:
        // Uniform scale covers x and y only; z keeps its value.
        o->SetLocalScale({v, v, s.z});
        break;
      case AnimProperty::ScaleX:
        o->SetLocalScale({v, s.y, s.z});
        break;
      case AnimProperty::ScaleY:
        o->SetLocalScale({s.x, v, s.z});
        break;
      case AnimProperty::ScaleZ:
        o->SetLocalScale({s.x, s.y, v});
        break;
      case AnimProperty::Rotation:
        o->SetLocalRotation(v);
        break;
      case AnimProperty::Active:
        o->SetActive(v > 0.5f);
        break;
      case AnimProperty::Alpha:
      case AnimProperty::ColorR:
      case AnimProperty::ColorG:
      case AnimProperty::ColorB:
      case AnimProperty::ColorA: {
        auto* target = o->GetComponent<IColorTarget>();
        if (!target) break;  // a clip may fade a group whose members differ; nothing to colour here
        eng::Color c = target->Color();
        switch (curve.property) {
          case AnimProperty::ColorR:
            c.r = v;
            break;
          case AnimProperty::ColorG:
            c.g = v;
            break;
          case AnimProperty::ColorB:
            c.b = v;
            break;
          default:
            c.a = v;
            break;
        }
        target->SetColor(c);
        break;
      }
    }
  }
}

}  // namespace eng
