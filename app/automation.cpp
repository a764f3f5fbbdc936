#include "app/automation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/scene.h"
#include "engine/runtime/object_state.h"
#include "engine/text/unicode.h"

namespace app {

using nlohmann::json;

namespace {

// One command runs at most ten minutes of game time, so a slip of the keyboard ("step
// 1000000") cannot keep the console busy for hours; a script steps again for more.
constexpr long kMaxCommandFrames = 36000;
constexpr int kMaxWaitSeconds = 600;
// No command needs more; a longer line (or input with no line end at all) must not take the
// memory, so it is refused and the rest of it read and dropped.
constexpr size_t kMaxLineBytes = size_t{1} << 20;

// Answers echo what the command named (paths, keys, stored texts); bytes that are not UTF-8
// are shown as U+FFFD rather than stopping the answer.
std::string Answer(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string Fail(const std::string& why) { return Answer(json{{"ok", false}, {"error", why}}); }

bool IsUtf8(const std::string& s) {
  bool valid = true;
  eng::DecodeUtf8(s, &valid);
  return valid;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // A value a float cannot hold would turn into infinity on the way in.
  if (*end != 0 || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

bool ParseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // "12.5" stops at the dot and is refused. A number too big for long comes back clamped to its
  // limit rather than failing here, so callers must check their own range. On failure out keeps
  // its old value.
  if (*end != 0) return false;
  out = v;
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// The text after the first `n` words and the one blank that follows them, spaces kept.
std::string RestAfterWords(const std::string& line, int n) {
  // For "prefs set k string  a b" and n = 4 the scan stops at the first blank after "string";
  // dropping that one blank leaves " a b", with the second blank kept. If the line ends with the
  // last word, the result is empty.
  size_t i = 0;
  for (int k = 0; k < n; k++) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) i++;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) i++;
  }
  return i < line.size() ? line.substr(i + 1) : "";
}

json Vec(eng::Vec3 v) { return json::array({v.x, v.y, v.z}); }

// One line of at most kMaxLineBytes into `line` (its end dropped); `tooLong` when there was more,
// which is read up to the line's end and dropped. False at the end of the input.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return any;
    }
    any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxLineBytes) {
      line.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
}

}  // namespace

std::string Automation::Handle(const std::string& line) {
  // Paths and keys go on to the C library, which would stop at the NUL and name something else.
  if (line.find('\0') != std::string::npos) return Fail("the command holds a NUL byte; nothing was done");
  auto w = Words(line);
  if (w.empty()) return Fail("empty command");
  const std::string& cmd = w[0];
  eng::Time& time = engine_.GetWorld().GetTime();
  auto frameAnswer = [&] {
    return Answer(json{{"ok", true}, {"frame", time.frameCount}, {"time", time.time}});
  };
  // A program that is quitting runs no more frames: say so rather than report steps that did
  // not happen. The console ends after this answer.
  auto quitAnswer = [&] {
    return Answer(
        json{{"ok", false},
             {"error", "the program has quit; no frame ran after frame " + std::to_string(time.frameCount)},
             {"frame", time.frameCount},
             {"time", time.time}});
  };

  if (cmd == "step") {
    long n = 1;
    if (w.size() > 2 || (w.size() == 2 && (!ParseLong(w[1], n) || n < 0 || n > kMaxCommandFrames)))
      return Fail("usage: step N (0 to " + std::to_string(kMaxCommandFrames) +
                  " frames; step again for more)");
    for (long i = 0; i < n; i++) {
      if (engine_.QuitRequested()) return quitAnswer();
      engine_.Frame();
    }
    return frameAnswer();
  }
  if (cmd == "wait") {
    float s = 0;
    if (w.size() != 2 || !ParseFloat(w[1], s) || s < 0 || s > kMaxWaitSeconds)
      return Fail("usage: wait SECONDS (0 to " + std::to_string(kMaxWaitSeconds) + "; wait again for more)");
    double until = time.time + s - 1e-6;
    // Game time stands still at time scale 0 and crawls when it is small: give up after the
    // real-time equivalent of 10x, and never run more frames than a step may.
    long limit = static_cast<long>(std::ceil(s / time.fixedFrameTime)) * 10 + 10;
    limit = std::min(limit, kMaxCommandFrames);
    for (long i = 0; time.time < until; i++) {
      if (engine_.QuitRequested()) return quitAnswer();
      if (i >= limit)
        return Fail("game time is not advancing (time scale " + std::to_string(time.timeScale) +
                    "): " + std::to_string(i) + " frames ran");
      engine_.Frame();
    }
    return frameAnswer();
  }
  if (cmd == "size") {
    if (w.size() != 1) return Fail("usage: size");
    return Answer(json{
        {"ok", true}, {"width", engine_.Config().renderWidth}, {"height", engine_.Config().renderHeight}});
  }
  if (cmd == "press" || cmd == "move" || cmd == "release") {
    float x = 0, y = 0;
    if (w.size() != 3 || !ParseFloat(w[1], x) || !ParseFloat(w[2], y)) return Fail("usage: " + cmd + " X Y");
    eng::PointerEvent e;
    e.type = cmd == "press"  ? eng::PointerEvent::Type::Press
             : cmd == "move" ? eng::PointerEvent::Type::Move
                             : eng::PointerEvent::Type::Release;
    e.x = x;
    e.y = y;
    engine_.GetPointer().Inject(e);
    engine_.Frame();
    return Answer(json{{"ok", true}});
  }
  if (cmd == "back") {
    if (w.size() != 1) return Fail("usage: back");
    engine_.PressBack();
    engine_.Frame();
    return Answer(json{{"ok", true}});
  }
  if (cmd == "click" || cmd == "get") {
    // The path is the rest of the line: object names may hold spaces ("LevelItem (3)").
    std::string path = RestAfterWords(line, 1);
    path.erase(0, path.find_first_not_of(" \t"));
    path.erase(path.find_last_not_of(" \t\r") + 1);
    if (w.size() < 2) return Fail("usage: " + cmd + " PATH");
    eng::GameObject* o = eng::FindBySuffix(engine_.GetWorld(), path);
    if (!o) return Fail("no object at '" + path + "'");
    eng::ObjectState st = eng::Inspect(engine_, *o);
    if (cmd == "get") {
      json j{{"ok", true},
             {"path", o->FullPath()},
             {"active", o->ActiveSelf()},
             {"activeInHierarchy", o->ActiveInHierarchy()},
             {"position", Vec(o->Position())},
             {"screen", json::array({st.screen.x, st.screen.y})}};
      if (st.text) j["text"] = *st.text;
      if (st.fill) j["fill"] = *st.fill;
      if (st.sprite) j["sprite"] = *st.sprite;
      return Answer(j);
    }
    if (!st.isScreenControl) return Fail("'" + o->FullPath() + "' is not a screen control");
    if (!o->ActiveInHierarchy()) return Fail("'" + o->FullPath() + "' is not visible");
    eng::PointerEvent e;
    e.x = st.screen.x;
    e.y = st.screen.y;
    e.type = eng::PointerEvent::Type::Press;
    engine_.GetPointer().Inject(e);
    engine_.Frame();
    e.type = eng::PointerEvent::Type::Release;
    engine_.GetPointer().Inject(e);
    engine_.Frame();
    return Answer(json{{"ok", true}, {"x", st.screen.x}, {"y", st.screen.y}});
  }
  if (cmd == "screen") {
    float x = 0, y = 0, z = 0;
    if (w.size() != 4 || !ParseFloat(w[1], x) || !ParseFloat(w[2], y) || !ParseFloat(w[3], z))
      return Fail("usage: screen X Y Z");
    auto p = eng::WorldToRender(engine_, {x, y, z});
    if (!p) return Fail("there is no active camera");
    if (!std::isfinite(p->x) || !std::isfinite(p->y))
      return Fail("the point is too far to be on any picture");
    return Answer(json{{"ok", true}, {"x", p->x}, {"y", p->y}});
  }
  if (cmd == "prefs") {
    eng::KvStore& kv = engine_.Store();
    if (w.size() == 3 && w[1] == "get") {
      const std::string& key = w[2];
      json j{{"ok", true}, {"key", key}};
      switch (kv.TypeOf(key)) {
        case eng::KvStore::Type::Int:
          j["type"] = "int";
          j["value"] = kv.GetInt(key);
          break;
        case eng::KvStore::Type::Float:
          j["type"] = "float";
          j["value"] = kv.GetFloat(key);
          break;
        case eng::KvStore::Type::String:
          j["type"] = "string";
          j["value"] = kv.GetString(key);
          break;
        default:
          j["type"] = "none";
          j["value"] = nullptr;
          break;
      }
      return Answer(j);
    }
    if (w.size() >= 4 && w[1] == "set") {
      const std::string& key = w[2];
      const std::string& type = w[3];
      // Stored texts are read back into JSON answers and by the game: keep them UTF-8.
      if (!IsUtf8(key)) return Fail("the key is not valid UTF-8");
      if (type == "string") {
        const std::string value = RestAfterWords(line, 4);
        if (!IsUtf8(value)) return Fail("the value is not valid UTF-8; nothing was stored");
        kv.SetString(key, value);
        return Answer(json{{"ok", true}});
      }
      if (w.size() != 5) return Fail("usage: prefs set KEY int|float|string VALUE");
      if (type == "int") {
        long v = 0;
        if (!ParseLong(w[4], v) || v < INT32_MIN || v > INT32_MAX)
          return Fail("not a 32-bit integer: " + w[4]);
        kv.SetInt(key, static_cast<int>(v));
        return Answer(json{{"ok", true}});
      }
      if (type == "float") {
        float v = 0;
        if (!ParseFloat(w[4], v)) return Fail("not a number: " + w[4]);
        kv.SetFloat(key, v);
        return Answer(json{{"ok", true}});
      }
    }
    return Fail("usage: prefs get KEY | prefs set KEY int|float|string VALUE");
  }
  if (cmd == "scene") {
    if (w.size() != 1) return Fail("usage: scene");
    return Answer(json{{"ok", true}, {"scene", engine_.GetWorld().ActiveSceneName()}});
  }
  if (cmd == "load") {
    if (w.size() != 2) return Fail("usage: load NAME");
    if (!eng::IsSceneName(w[1])) return Fail("'" + w[1] + "' is not a scene name");
    if (!engine_.Scenes().LoadScene(w[1])) return Fail("the scene '" + w[1] + "' does not load");
    engine_.Frame();
    return Answer(json{{"ok", true}, {"scene", engine_.GetWorld().ActiveSceneName()}});
  }
  if (cmd == "screenshot") {
    if (w.size() != 2) return Fail("usage: screenshot FILE");
    engine_.Draw();
    std::string why;
    if (!engine_.Screenshot(w[1], &why)) return Fail("cannot write '" + w[1] + "': " + why);
    return Answer(json{{"ok", true}, {"file", w[1]}});
  }
  if (cmd == "hash") {
    if (w.size() != 1) return Fail("usage: hash");
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(eng::StateHash(engine_.GetWorld())));
    return Answer(json{{"ok", true}, {"hash", hex}, {"objects", engine_.GetWorld().ObjectCount()}});
  }
  if (cmd == "quit") {
    if (w.size() != 1) return Fail("usage: quit");
    quit_ = true;
    return Answer(json{{"ok", true}});
  }
  return Fail("unknown command '" + cmd + "'");
}

int RunAutomation(eng::Engine& engine, std::istream& in, std::ostream& out) {
  Automation a(engine);
  std::string line;
  bool tooLong = false;
  // The console ends with its own "quit" and when the game quits (the player declined the
  // terms, say): a program that is quitting must end.
  while (!a.QuitRequested() && !engine.QuitRequested() && ReadLine(in, line, tooLong)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string answer;
    try {
      answer =
          tooLong
              ? Fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes; nothing was done")
              : a.Handle(line);
    } catch (const std::exception& e) {
      // A command that throws must not end the program and lose what it has not committed.
      answer = Fail(std::string("the command failed: ") + e.what());
    }
    out << answer << '\n' << std::flush;
  }
  return 0;
}

}  // namespace app
