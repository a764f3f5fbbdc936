#include "tools/soak/soak_run.h"

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "app/game_setup.h"
#include "app/screens_lab/screens_lab_director.h"
#include "app/showcase/showcase_director.h"
#include "common/utils/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/object_state.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "framework/res/res_mgr.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/scene_type.h"

namespace soak {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kHome = "UIMgr/UICanvas/Meun/UIMain";
constexpr const char* kPrivacy = "UIMgr/UICanvas/Other/UIPrivatcy/Root/Image";

// A control the finger can press now: where, and what.
struct Control {
  eng::GameObject* object = nullptr;
  eng::Rect rect;  // render pixels, inside the picture
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A fresh data folder, removed when the run ends.
struct TempData {
  std::string path;
  bool owned = false;
  ~TempData() {
    if (!owned) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

class Soak {
 public:
  Soak(const Options& o, std::ostream& csv, Report& r)
      : opt_(o), csv_(csv), report_(r), rng_(o.seed), log_(o.echoLog), start_(Clock::now()) {}

  void Run();

 private:
  // --- frames and bookkeeping ---
  bool Alive() const { return !stopped_; }
  double RealSeconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  double GameSeconds() const { return engine_ ? engine_->GetWorld().GetTime().time : 0; }
  std::string Scene() const { return engine_->GetWorld().ActiveSceneName(); }
  void Frame();
  void Frames(int n) {
    for (int i = 0; i < n && Alive(); i++) Frame();
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  void Fault(const std::string& what);
  void Sample();
  void NoteScene(const std::string& scene);
  bool WarmUpDone() const;

  // --- what the finger can reach ---
  std::vector<Control> Pressable();
  std::optional<Control> PressableAt(const std::string& pathSuffix);
  std::vector<eng::Vec2> BoardPoints();
  std::vector<eng::Rect> ScrollAreas();
  eng::Rect Picture() const {
    return {0, 0, static_cast<float>(opt_.width), static_cast<float>(opt_.height)};
  }

  // --- the finger ---
  void Pointer(eng::PointerEvent::Type type, eng::Vec2 p);
  void Tap(eng::Vec2 p);
  void Drag(const std::vector<eng::Vec2>& points, int stepsPerLeg);
  void Back();
  eng::Vec2 Inside(const eng::Rect& r, float share);

  // --- actions ---
  void Act(const std::string& kind);
  bool PressRandom(const std::function<bool(const Control&)>& filter = {});
  bool PressControl(const Control& c);
  bool DragList();
  bool DragBoard();
  bool ToMode(const Game::ModeInfo& mode);
  void GoHome();
  bool WaitFor(double seconds, const std::function<bool()>& done);
  bool HomeShown();
  const Game::ModeInfo* NextMode();

  // --- start-up ---
  bool Start();
  void GiveProgress();

  int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double Uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  const Options& opt_;
  std::ostream& csv_;
  Report& report_;
  std::mt19937_64 rng_;
  LogJudge log_;
  Clock::time_point start_;
  std::unique_ptr<eng::Engine> engine_;
  TempData data_;

  bool stopped_ = false;
  std::string lastAction_ = "start-up";
  std::string scene_;
  double nextSample_ = 0;
  double warmUpAt_ = -1;  // real seconds at which the warm-up ended
  long blockedFrames_ = 0;
  bool blockedReported_ = false;
  std::vector<const Game::ModeInfo*> built_;
  std::set<std::string> visited_;
  int actionsInScene_ = 0;
  int sceneBudget_ = 0;
  std::vector<eng::RaycastResult> hits_;
};

// ---------------------------------------------------------------------------------------------

void Soak::Fault(const std::string& what) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << "at " << GameSeconds() << " s of game time in '"
    << (engine_ ? Scene() : std::string("-")) << "' after " << lastAction_ << ": " << what;
  report_.faults.push_back(s.str());
  if (opt_.traceActions) std::fprintf(stderr, "FAULT %s\n", s.str().c_str());
}

void Soak::Frame() {
  if (stopped_) return;
  if (engine_->QuitRequested()) {
    Fault("the game quit");
    stopped_ = true;
    return;
  }
  log_.SetContext(GameSeconds(), lastAction_);
  try {
    engine_->Frame();
  } catch (const std::exception& e) {
    Fault(std::string("a frame threw: ") + e.what());
    stopped_ = true;
    return;
  }
  report_.frames++;
  const std::string scene = Scene();
  if (scene != scene_) NoteScene(scene);
  // A screen fade blocks input for a moment; one that never ends leaves the player stuck.
  if (engine_->Events().InputBlocked()) {
    if (++blockedFrames_ > opt_.blockedLimitSeconds * 60 && !blockedReported_) {
      Fault("the screens have refused every touch for " +
            std::to_string(static_cast<int>(opt_.blockedLimitSeconds)) + " s");
      blockedReported_ = true;
    }
  } else {
    blockedFrames_ = 0;
    blockedReported_ = false;
  }
  if (RealSeconds() >= nextSample_) Sample();
}

void Soak::NoteScene(const std::string& scene) {
  scene_ = scene;
  report_.sceneEntries[scene]++;
  actionsInScene_ = 0;
  sceneBudget_ = Range(15, 60);
  for (const Game::ModeInfo* m : built_) {
    const std::string_view entry = Game::SceneTypeName(m->scene);
    const std::string_view guide = Game::SceneTypeName(m->home.guideScene);
    if (scene == entry || (!guide.empty() && scene == guide)) {
      report_.modeVisits[std::string(m->id)]++;
      visited_.insert(std::string(m->id));
    }
  }
  if (opt_.traceActions) std::fprintf(stderr, "%8.1f scene %s\n", GameSeconds(), scene.c_str());
}

bool Soak::WarmUpDone() const {
  return RealSeconds() >= opt_.warmUpMinutes * 60 && visited_.size() >= built_.size();
}

void Soak::Sample() {
  const double real = RealSeconds();
  nextSample_ = real + opt_.sampleSeconds;
  // The warm-up takes in the first visit of every mode whole: it ends back on the home screen,
  // so what the last new mode loaded counts in its level, not as growth after it.
  if (warmUpAt_ < 0 && WarmUpDone() && scene_ == "Main") {
    warmUpAt_ = real;
    report_.warmUpEnded = true;
  }
  const Resident now = ResidentNow();
  MemoryCurve::Sample s{real, GameSeconds(), now.rssKb, now.anonKb, warmUpAt_ >= 0};
  report_.curve.Add(s);
  csv_ << std::fixed << std::setprecision(1) << s.realSeconds << ',' << s.gameSeconds << ',' << report_.frames
       << ',' << std::setprecision(2) << static_cast<double>(s.rssKb) / 1024.0 << ','
       << static_cast<double>(s.anonKb) / 1024.0 << ',' << scene_ << ',' << report_.totalActions << ','
       << (s.warm ? 1 : 0) << ',' << engine_->GetWorld().ObjectCount() << '\n'
       << std::flush;
}

// ---------------------------------------------------------------------------------------------

std::vector<Control> Soak::Pressable() {
  std::vector<Control> out;
  eng::Engine& e = *engine_;
  if (e.Events().InputBlocked()) return out;
  const eng::Rect pic = Picture();
  e.GetWorld().ForEach(
      [&](eng::GameObject& o) {
        auto* sel = o.GetComponent<eng::Selectable>();
        if (!sel || !sel->IsActiveAndEnabled() || !sel->IsInteractable()) return;
        auto* rt = o.GetComponent<eng::RectTransform>();
        if (!rt || !rt->ParentCanvas()) return;
        eng::Rect r = rt->ScreenRect();
        // The part inside the picture; a control scrolled or slid out of it is not there.
        const float x0 = std::max(r.x, pic.x), y0 = std::max(r.y, pic.y);
        const float x1 = std::min(r.xMax(), pic.xMax()), y1 = std::min(r.yMax(), pic.yMax());
        if (x1 - x0 < 2 || y1 - y0 < 2) return;
        r = {x0, y0, x1 - x0, y1 - y0};
        // Reachable: the topmost thing under its centre hands a click to this control, so
        // nothing covers it and a mask does not hide it.
        e.Events().RaycastAll(r.center(), hits_);
        if (hits_.empty() || !hits_.front().object) return;
        if (eng::FindHandler<eng::IPointerClickHandler>(hits_.front().object.get()) != &o) return;
        out.push_back({&o, r});
      },
      false);
  return out;
}

std::optional<Control> Soak::PressableAt(const std::string& pathSuffix) {
  eng::GameObject* target = eng::FindBySuffix(engine_->GetWorld(), pathSuffix);
  if (!target) return std::nullopt;
  for (const Control& c : Pressable())
    if (c.object == target) return c;
  return std::nullopt;
}

std::vector<eng::Vec2> Soak::BoardPoints() {
  std::vector<eng::Vec2> out;
  eng::Engine& e = *engine_;
  const eng::Rect pic = Picture();
  e.GetWorld().ForEach(
      [&](eng::GameObject& o) {
        if (o.GetComponent<eng::RectTransform>()) return;
        auto* sr = o.GetComponent<eng::SpriteRenderer>();
        if (!sr || !sr->IsActiveAndEnabled() || !sr->Sprite()) return;
        auto p = eng::WorldToRender(e, o.Position());
        if (!p || !pic.Contains(*p)) return;
        if (e.Events().IsPointerOverUI(*p)) return;
        out.push_back(*p);
      },
      false);
  return out;
}

std::vector<eng::Rect> Soak::ScrollAreas() {
  std::vector<eng::Rect> out;
  const eng::Rect pic = Picture();
  engine_->GetWorld().ForEach(
      [&](eng::GameObject& o) {
        auto* sr = o.GetComponent<eng::ScrollRect>();
        if (!sr || !sr->IsActiveAndEnabled() || !sr->Viewport()) return;
        eng::Rect r = sr->Viewport()->ScreenRect();
        const float x0 = std::max(r.x, pic.x), y0 = std::max(r.y, pic.y);
        const float x1 = std::min(r.xMax(), pic.xMax()), y1 = std::min(r.yMax(), pic.yMax());
        if (x1 - x0 < 20 || y1 - y0 < 20) return;
        out.push_back({x0, y0, x1 - x0, y1 - y0});
      },
      false);
  return out;
}

// ---------------------------------------------------------------------------------------------

void Soak::Pointer(eng::PointerEvent::Type type, eng::Vec2 p) {
  if (!Alive()) return;
  engine_->GetPointer().Inject({type, p.x, p.y});
  Frame();
}

void Soak::Tap(eng::Vec2 p) {
  Pointer(eng::PointerEvent::Type::Press, p);
  // Most taps are quick; some are held a moment, as a thumb does.
  if (Uniform() < 0.2) Frames(Range(1, 20));
  Pointer(eng::PointerEvent::Type::Release, p);
}

void Soak::Drag(const std::vector<eng::Vec2>& points, int stepsPerLeg) {
  if (points.empty()) return;
  eng::Vec2 at = points.front();
  Pointer(eng::PointerEvent::Type::Press, at);
  for (size_t i = 1; i < points.size() && Alive(); i++) {
    for (int s = 1; s <= stepsPerLeg; s++) {
      const float t = static_cast<float>(s) / static_cast<float>(stepsPerLeg);
      Pointer(eng::PointerEvent::Type::Move, at + (points[i] - at) * t);
    }
    at = points[i];
  }
  Pointer(eng::PointerEvent::Type::Release, at);
}

void Soak::Back() {
  lastAction_ = "the back key";
  Act("back");
  // The Escape key, as the desktop window gets it (the phone's back key reads the same).
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_ESCAPE;
  down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  down.key.state = SDL_PRESSED;
  SDL_PushEvent(&down);
  Frame();
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  SDL_PushEvent(&up);
  Frame();
}

eng::Vec2 Soak::Inside(const eng::Rect& r, float share) {
  const float fx = static_cast<float>(Uniform()) * share + (1 - share) / 2;
  const float fy = static_cast<float>(Uniform()) * share + (1 - share) / 2;
  return {r.x + r.w * fx, r.y + r.h * fy};
}

// ---------------------------------------------------------------------------------------------

void Soak::Act(const std::string& kind) {
  report_.actions[kind]++;
  report_.totalActions++;
  actionsInScene_++;
}

bool Soak::PressControl(const Control& c) {
  lastAction_ = "a press on " + c.object->FullPath();
  if (opt_.traceActions)
    std::fprintf(stderr, "%8.1f press %s\n", GameSeconds(), c.object->FullPath().c_str());
  Act("press");
  // Somewhere on the control that takes the press itself (not a child with a press of its own,
  // such as a link in a toggle's label); its centre does, as Pressable checked.
  eng::Vec2 at = c.rect.center();
  const eng::Vec2 p = Inside(c.rect, 0.6f);
  engine_->Events().RaycastAll(p, hits_);
  if (!hits_.empty() && hits_.front().object &&
      eng::FindHandler<eng::IPointerClickHandler>(hits_.front().object.get()) == c.object)
    at = p;
  Tap(at);
  return true;
}

bool Soak::PressRandom(const std::function<bool(const Control&)>& filter) {
  std::vector<Control> all = Pressable();
  if (filter) std::erase_if(all, [&](const Control& c) { return !filter(c); });
  if (all.empty()) return false;
  return PressControl(all[static_cast<size_t>(Pick(static_cast<int>(all.size())))]);
}

bool Soak::DragList() {
  std::vector<eng::Rect> areas = ScrollAreas();
  if (areas.empty()) return false;
  const eng::Rect r = areas[static_cast<size_t>(Pick(static_cast<int>(areas.size())))];
  const eng::Vec2 from = Inside(r, 0.8f);
  // Mostly along one axis, as a thumb flicks a list or turns a page; sometimes slanted.
  const float reach = std::max(r.w, r.h) * static_cast<float>(0.1 + 0.6 * Uniform());
  const float sign = Uniform() < 0.5 ? -1.f : 1.f;
  eng::Vec2 to = from;
  const double axis = Uniform();
  if (axis < 0.45) {
    to.y += sign * reach;
  } else if (axis < 0.9) {
    to.x += sign * reach;
  } else {
    to.x += sign * reach * 0.7f;
    to.y += (Uniform() < 0.5 ? -1.f : 1.f) * reach * 0.7f;
  }
  lastAction_ = "a drag on a list";
  if (opt_.traceActions)
    std::fprintf(stderr, "%8.1f list drag (%.0f,%.0f)->(%.0f,%.0f)\n", GameSeconds(), from.x, from.y, to.x,
                 to.y);
  Act("list-drag");
  Drag({from, to}, Range(2, 12));
  return true;
}

bool Soak::DragBoard() {
  std::vector<eng::Vec2> points = BoardPoints();
  std::vector<eng::Vec2> path;
  if (points.empty() || Uniform() < 0.15) {
    // A finger anywhere on the picture that no screen control covers.
    for (int tries = 0; tries < 20 && path.empty(); tries++) {
      const eng::Vec2 p = Inside(Picture(), 0.9f);
      if (!engine_->Events().IsPointerOverUI(p)) path.push_back(p);
    }
    if (path.empty()) return false;
    const int legs = Range(0, 3);
    for (int i = 0; i < legs; i++) path.push_back(Inside(Picture(), 0.9f));
  } else {
    // From a piece of the board to its near neighbours, the way a line is traced.
    eng::Vec2 at = points[static_cast<size_t>(Pick(static_cast<int>(points.size())))];
    path.push_back(at);
    const int legs = Range(0, 7);
    for (int i = 0; i < legs; i++) {
      std::vector<std::pair<float, eng::Vec2>> near;
      for (eng::Vec2 p : points) {
        const float d = (p - at).Length();
        if (d > 1) near.emplace_back(d, p);
      }
      if (near.empty()) break;
      std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      const int k = std::min<int>(4, static_cast<int>(near.size()));
      at = near[static_cast<size_t>(Pick(k))].second;
      path.push_back(at);
    }
  }
  lastAction_ = "a drag on the board (" + std::to_string(path.size()) + " points)";
  if (opt_.traceActions)
    std::fprintf(stderr, "%8.1f board drag %zu points from (%.0f,%.0f)\n", GameSeconds(), path.size(),
                 path[0].x, path[0].y);
  Act(path.size() == 1 ? "board-tap" : "board-drag");
  if (path.size() == 1)
    Tap(path[0]);
  else
    Drag(path, Range(2, 8));
  return true;
}

bool Soak::WaitFor(double seconds, const std::function<bool()>& done) {
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 0; i < frames && Alive(); i++) {
    if (done()) return true;
    Frame();
  }
  return Alive() && done();
}

bool Soak::HomeShown() {
  if (Scene() != "Main") return false;
  eng::GameObject* home = eng::FindBySuffix(engine_->GetWorld(), kHome);
  return home && home->ActiveInHierarchy() && !engine_->Events().InputBlocked();
}

const Game::ModeInfo* Soak::NextMode() {
  if (built_.empty()) return nullptr;
  // The least visited first, ties by chance: every built mode comes round.
  int least = INT32_MAX;
  for (const Game::ModeInfo* m : built_) least = std::min(least, report_.modeVisits[std::string(m->id)]);
  std::vector<const Game::ModeInfo*> pool;
  for (const Game::ModeInfo* m : built_)
    if (report_.modeVisits[std::string(m->id)] == least) pool.push_back(m);
  return pool[static_cast<size_t>(Pick(static_cast<int>(pool.size())))];
}

bool Soak::ToMode(const Game::ModeInfo& mode) {
  Act("to-mode");
  const std::string home = kHome;
  auto inMode = [&] {
    const std::string s = Scene();
    return s == Game::SceneTypeName(mode.scene) ||
           (mode.home.guideScene != Game::SceneType::None && s == Game::SceneTypeName(mode.home.guideScene));
  };
  if (mode.list.page >= 0) {
    // Its page of the home screen, then one of its level buttons that the finger can reach.
    if (auto bt = PressableAt(home + "/" + std::string(mode.list.bottomBt))) PressControl(*bt);
    Seconds(1);
    const std::string root = home + "/" + std::string(mode.list.root) + "/";
    for (int tries = 0; tries < 4 && Alive() && !inMode(); tries++) {
      lastAction_ = "a trip into " + std::string(mode.id);
      if (!PressRandom([&](const Control& c) { return c.object->FullPath().rfind(root, 0) == 0; })) {
        // Nothing in reach yet (still scrolling into place): a drag on the list, and again.
        DragList();
        Seconds(0.5);
        continue;
      }
      WaitFor(3, inMode);
    }
  } else if (!mode.home.button.empty()) {
    if (auto bt = PressableAt(home + "/" + std::string(mode.home.button))) {
      PressControl(*bt);
      WaitFor(4, inMode);
    }
  }
  const bool arrived = inMode();
  if (!arrived) report_.actions["to-mode (not arrived)"]++;
  return arrived;
}

void Soak::GoHome() {
  Act("to-home");
  lastAction_ = "the way home";
  // The player looks for the way home: a home button, else the pause button that leads to one,
  // else whatever closes the screen in front.
  auto score = [](const Control& c) {
    const std::string name = Lower(c.object->Name());
    if (name.find("home") != std::string::npos) return 4;
    if (name.find("pause") != std::string::npos) return 3;
    if (name.find("close") != std::string::npos || name.find("back") != std::string::npos) return 2;
    if (name.find("continue") != std::string::npos || name == "bt" || name.find("ok") != std::string::npos)
      return 1;
    return 0;
  };
  for (int tries = 0; tries < 12 && Alive(); tries++) {
    if (Scene() == "Main") {
      WaitFor(3, [&] { return HomeShown(); });
      if (HomeShown()) return;
    }
    std::vector<Control> all = Pressable();
    int best = 0;
    for (const Control& c : all) best = std::max(best, score(c));
    if (best > 0) {
      std::erase_if(all, [&](const Control& c) { return score(c) != best; });
      PressControl(all[static_cast<size_t>(Pick(static_cast<int>(all.size())))]);
    } else if (!all.empty() && Uniform() < 0.5) {
      PressRandom();
    } else {
      Seconds(0.5);
    }
    Seconds(1);
  }
  if (!Alive() || Scene() == "Main") return;
  // Stuck where no press leads home: recorded, and the run goes on from the home scene.
  report_.homeByLoad++;
  if (opt_.traceActions) std::fprintf(stderr, "%8.1f no way home from %s\n", GameSeconds(), Scene().c_str());
  engine_->Scenes().LoadScene("Main");
  Frame();
  WaitFor(5, [&] { return HomeShown(); });
}

// ---------------------------------------------------------------------------------------------

bool Soak::Start() {
  if (opt_.dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "puzzles_soak_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      Fault("no temporary data folder");
      return false;
    }
    data_.path = pattern;
    data_.owned = true;
  } else {
    data_.path = opt_.dataDir;
  }
  // What the desktop program does (app/main.cpp), headless and deterministic.
  eng::EngineConfig c;
  c.headless = true;
  c.deterministic = true;
  c.renderWidth = opt_.width;
  c.renderHeight = opt_.height;
  c.contentDir = opt_.contentDir;
  c.generatedDir = opt_.generatedDir;
  c.dataDir = data_.path;
  engine_ = std::make_unique<eng::Engine>(c);
  if (!engine_->Init()) {
    Fault("the engine does not start");
    return false;
  }
  Common::Utils::SetRandomSeed(static_cast<uint32_t>(opt_.seed));
  app::RegisterShowcase(engine_->GetWorld().Registry());
  app::RegisterScreensLab(engine_->GetWorld().Registry());
  app::StartGame(*engine_);
  for (const Game::ModeInfo& m : Game::Modes::All()) {
    if (m.scene == Game::SceneType::None ||
        !engine_->Scenes().Exists(std::string(Game::SceneTypeName(m.scene))))
      continue;
    built_.push_back(&m);
    report_.builtModes.emplace_back(m.id);
    report_.modeVisits[std::string(m.id)] = 0;
  }
  // Stored before the first scene, as an earlier session left it: the lists show it from the
  // start.
  GiveProgress();
  if (!engine_->Scenes().LoadSceneNow("Load")) {
    Fault("the start-up scene does not load");
    return false;
  }
  scene_.clear();
  // The privacy terms: the tick, then the button, as a first-time player does.
  lastAction_ = "the privacy consent";
  const std::string privacy = kPrivacy;
  if (!WaitFor(5, [&] { return PressableAt(privacy + "/okBt").has_value(); })) {
    Fault("the privacy terms did not show");
    return false;
  }
  Seconds(1);  // the card has opened, and the player has read it
  if (auto t = PressableAt(privacy + "/Toggle")) PressControl(*t);
  Seconds(0.3);
  if (auto ok = PressableAt(privacy + "/okBt")) PressControl(*ok);
  lastAction_ = "start-up";
  if (!WaitFor(20, [&] { return HomeShown(); })) {
    Fault("the home screen did not show within 20 s of the consent");
    return false;
  }
  return true;
}

void Soak::GiveProgress() {
  // A player some way into every list, so trips play varied levels rather than level 1 over and
  // over: stars or passes on the first levels, as earlier sessions stored them. Game 1 needs its
  // panels' stars to open them; the passes lists need the passed count.
  Game::GamePrefs& prefs = Game::GamePrefs::Instance();
  for (const Game::ModeInfo* m : built_) {
    if (!m->LevelBased() || m->levelCount <= 0) continue;
    const int upTo = std::min(m->levelCount - 1, 60 + Pick(60));
    if (m->progress.stars && m->list.starList) {
      std::vector<int> stars(static_cast<size_t>(upTo) + 1, 0);
      int total = 0;
      for (int n = 1; n <= upTo; n++) total += stars[static_cast<size_t>(n)] = 1 + Pick(3);
      // Stars open the panels: a player who got this far has earned the stars of the panel the
      // next level is in (random stars alone could leave it, and every entry in reach, locked).
      const int panel = upTo / std::max(m->list.levelsPerPanel, 1);
      const int need = panel * m->list.panelNeedStarCount * 3;
      for (int n = 1; n <= upTo && total < need; n++) {
        total += 3 - stars[static_cast<size_t>(n)];
        stars[static_cast<size_t>(n)] = 3;
      }
      for (int n = 1; n <= upTo; n++) (prefs.*m->progress.stars)(n, true, stars[static_cast<size_t>(n)]);
    }
    if (m->progress.setPassed) (prefs.*m->progress.setPassed)(upTo);
  }
}

void Soak::Run() {
  report_.growthLimit = opt_.growthLimit;
  csv_ << "real_s,game_s,frames,rss_mib,anon_mib,scene,actions,warm,objects\n";
  if (!Start()) {
    stopped_ = true;
  } else {
    Sample();
  }
  auto timeUp = [&] {
    if (opt_.maxActions > 0 && report_.totalActions >= opt_.maxActions) return true;
    return RealSeconds() >= opt_.minutes * 60;
  };
  int homeActions = 0;
  while (Alive() && !timeUp()) {
    const std::string scene = Scene();
    const double r = Uniform();
    if (scene == "Main") {
      homeActions++;
      const bool unvisited = visited_.size() < built_.size();
      if (!built_.empty() && (r < 0.12 || (unvisited && homeActions > 25))) {
        homeActions = 0;
        if (const Game::ModeInfo* m = NextMode()) ToMode(*m);
      } else if (r < 0.62) {
        if (!PressRandom()) DragList();
      } else if (r < 0.87) {
        if (!DragList()) PressRandom();
      } else if (r < 0.92) {
        Back();
      } else {
        Act("wait");
      }
    } else if (scene == "Load") {
      Act("wait");
    } else {
      if (actionsInScene_ >= sceneBudget_) {
        GoHome();
        homeActions = 0;
      } else if (r < 0.35) {
        if (!PressRandom()) DragBoard();
      } else if (r < 0.82) {
        if (!DragBoard()) PressRandom();
      } else if (r < 0.86) {
        if (!DragList()) Act("wait");
      } else if (r < 0.91) {
        Back();
      } else {
        Act("wait");
      }
    }
    // The player looks at the result a moment: a few frames to a couple of seconds.
    Frames(Uniform() < 0.7 ? Range(6, 40) : Range(40, 150));
  }
  if (engine_ && Alive()) Sample();
  report_.gameSeconds = GameSeconds();
  report_.realSeconds = RealSeconds();
  report_.unexplained = log_.Unexplained();
  report_.explained = log_.ExplainedCounts();
  report_.errorLines = log_.Errors();
  report_.warningLines = log_.Warnings();
  if (engine_) {
    // Bundles and atlases hold textures of this engine's renderer: they go before it does.
    ZarResFrame::ResMgr::Reset();
    engine_.reset();
  }
}

}  // namespace

Report Run(const Options& options, std::ostream& csv) {
  Report report;
  Soak soak(options, csv, report);
  soak.Run();
  return report;
}

void PrintSummary(const Report& r, std::ostream& out) {
  out << std::fixed << std::setprecision(1);
  out << "soak: " << r.realSeconds << " s real, " << r.gameSeconds << " s of game time, " << r.frames
      << " frames, " << r.totalActions << " actions\n";
  out << "actions:";
  for (const auto& [kind, n] : r.actions) out << ' ' << kind << '=' << n;
  out << "\nscenes entered:";
  for (const auto& [scene, n] : r.sceneEntries) out << ' ' << scene << '=' << n;
  out << "\nmodes built:";
  for (const std::string& id : r.builtModes) {
    auto it = r.modeVisits.find(id);
    out << ' ' << id << " (" << (it == r.modeVisits.end() ? 0 : it->second) << " trips)";
  }
  out << "\ntrips home that needed a scene load: " << r.homeByLoad << '\n';
  out << "log: " << r.errorLines << " error lines (" << r.unexplained.size() << " unexplained), "
      << r.warningLines << " warnings\n";
  for (const auto& [text, n] : r.explained) out << "  expected x" << n << ": " << text << '\n';
  const size_t shown = std::min<size_t>(r.unexplained.size(), 20);
  for (size_t i = 0; i < shown; i++) {
    const LogJudge::Line& l = r.unexplained[i];
    out << "  UNEXPLAINED at " << l.gameSeconds << " s after " << l.lastAction << ": " << l.text << '\n';
  }
  if (r.unexplained.size() > shown) out << "  … and " << r.unexplained.size() - shown << " more\n";
  for (const std::string& f : r.faults) out << "FAULT " << f << '\n';
  if (r.curve.Judged()) {
    out << std::setprecision(2) << "memory (anonymous resident): warm-up level "
        << static_cast<double>(r.curve.WarmLevel()) / 1024.0 << " MiB, peak after it "
        << static_cast<double>(r.curve.PeakAfterWarmUp()) / 1024.0 << " MiB, growth " << std::setprecision(1)
        << r.curve.Growth() * 100 << " % (limit " << r.growthLimit * 100 << " %)\n";
  } else {
    out << "memory: not judged (the run ended before its warm-up did: "
        << (r.warmUpEnded ? "no sample after it" : "too short, or a built mode was never visited") << ")\n";
  }
  out << (r.Passed() ? "PASSED" : "FAILED") << '\n';
}

}  // namespace soak
