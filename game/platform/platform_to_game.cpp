/*
 * Receives messages from the host platform by method name and turns them into game actions: advert
 * rewards, user type, sign-in hooks, posted log entries and loaded pictures. Waking claims the
 * world's single receiver role and points the engine's host callback at whichever receiver is
 * current. Log entries wait in a queue while the log switch is off, and RefreshLogUpload sends
 * them down the same path once it is on. Sign-in state, hooks, the post function and the data
 * folder are process-wide statics, so they outlast the component until ResetStatics.
 */
#include "game/platform/platform_to_game.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>

#include "common/table/tbl_server.h"
#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "engine/core/world.h"
#include "engine/gfx/gfx.h"
#include "engine/runtime/engine.h"
#include "game/core/game_model.h"
#include "game/prefs/game_prefs.h"
#include "platform/ads/ad_mgr.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"

namespace Game {
namespace fs = std::filesystem;

namespace {

// A picture from the host is at most the requested size (512 x 512 in use); anything far larger
// is not one of ours.
constexpr std::uintmax_t kMaxPictureBytes = 64u * 1024u * 1024u;

// Kept apart from the component so that hooks can be added before a receiver exists. ResetStatics
// replaces the struct as a whole, so a field added here is reset with the others.
struct Statics {
  PlatformToGame::SignIn signIn = PlatformToGame::SignIn::Unknown;
  PlatformToGame::HookList onAuthenticationSuccessful;
  PlatformToGame::HookList onLoginFail;
  PlatformToGame::HookList onOutOrChangeAccounts;
  PlatformToGame::WebPostFunc webPost;
  std::string dataFolder;
};

// A function-local static is built at its first use, so the order in which source files initialise
// their globals does not matter.
Statics& S() {
  static Statics statics;
  return statics;
}

void Log(std::string_view line) { ZarPlatform::GameToPlatform::Instance().Log(line); }

bool HasPngExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  // The lambda takes unsigned char because tolower is undefined for negative char values. Lowering
  // the case lets "A.PNG" pass as well.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".png";
}

// True when `file` lies strictly below `folder` (both canonical).
bool IsInside(const fs::path& folder, const fs::path& file) {
  // Compares whole path components, not characters: for the folder /data/app, the file
  // /data/app2/a.png stops at app against app2 and fails. The folder itself matches to the end but
  // leaves nothing over in p, so it fails too.
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return f == folder.end() && p != file.end();
}

}  // namespace

// --- the one receiver

PlatformToGame* PlatformToGame::Current() { return eng::World::CurrentInstance<PlatformToGame>(); }

// Creates the receiver on demand. The result is read back through Current() because Awake, run
// inside AddComponent, is what claims the role.
PlatformToGame* PlatformToGame::Instance() {
  if (PlatformToGame* current = Current()) return current;
  eng::World* world = eng::World::Current();
  if (!world) {
    eng::LogError("PlatformToGame: no world to make the receiver in");
    return nullptr;
  }
  eng::GameObject* object = world->Create(kObjectName);
  object->AddComponent<PlatformToGame>();  // wakes at once on an active object
  return Current();
}

void PlatformToGame::Awake() {
  // The claim comes first, so a second receiver leaves before it touches the engine's callback.
  // Its whole object is destroyed, not just this component.
  if (!GetWorld().ClaimInstance(this)) {
    Log("PlatformToGame: a receiver is already awake; this one goes");
    GetWorld().Destroy(&Owner());
    return;
  }
  GetWorld().DontDestroyOnLoad(&Owner());
  if (eng::Engine* engine = eng::Engine::Current()) {
    // Through the handle, not `this`: a message delivered after the object is gone finds nobody.
    engine->SetHostReceiver([](const std::string& method, const std::string& arg) {
      if (PlatformToGame* receiver = Current()) {
        receiver->OnMessage(method, arg);
      } else {
        eng::LogWarning("PlatformToGame: no receiver for " + method);
      }
    });
  }
}

void PlatformToGame::OnDestroy() {
  // The engine's receiver stays: it finds no receiver now and says so for each message.
  GetWorld().ReleaseInstance(this);
}

// Names are matched exactly, case included; an unknown one is logged and dropped.
void PlatformToGame::OnMessage(const std::string& method, const std::string& arg) {
  if (method == "RewardAdSuccess") {
    RewardAdSuccess(arg);
  } else if (method == "UserType") {
    UserType(arg);
  } else if (method == "Log_Upload") {
    Log_Upload(arg);
  } else if (method == "RefreshLogUpload") {
    RefreshLogUpload();
  } else if (method == "AuthenticationSuccessful") {
    AuthenticationSuccessful(arg);
  } else if (method == "LoginFail") {
    LoginFail(arg);
  } else if (method == "OutOrChangeAccounts") {
    OutOrChangeAccounts(arg);
  } else if (method == "ReadyOpenAd") {
    ReadyOpenAd(arg);
  } else if (method == "PhotoImage") {
    PhotoImage(arg);
  } else {
    eng::LogWarning("PlatformToGame: unknown message " + method);
  }
}

// --- adverts and user type

void PlatformToGame::RewardAdSuccess(const std::string& str) {
  Log("Zar 激励广告奖励成功 " + str);
  ZarPlatform::AdMgr::Instance().RewardAdSuccess();
}

void PlatformToGame::UserType(const std::string& str) {
  // "1" gives the entry "GAME_UserType_1wz", while "0" gives "GAME_UserType_0". The entry goes
  // through Log_Upload, so it is queued like others when the switch is off.
  const bool isNotOrganic = str == "1";
  ZarPlatform::AppFace::Instance().UserType(isNotOrganic);
  Log_Upload("GAME_UserType_" + str + (isNotOrganic ? "wz" : ""));
}

void PlatformToGame::ReadyOpenAd(const std::string& str) {
  if (str != "1") return;
  GameModel::Instance().DataUpdate(GameModel::ENotice::Ready_OpenAd);
}

// --- log relay

void PlatformToGame::Log_Upload(const std::string& str) {
  GamePrefs& prefs = GamePrefs::Instance();
  if (!prefs.LogSw()) {
    // An entry already waiting is not queued again, so repeats sent while the switch is off lead
    // to one upload.
    if (std::find(logs.begin(), logs.end(), str) == logs.end()) logs.push_back(str);
    return;
  }
  if (prefs.LogOnly(str)) return;  // posted once per install

  Log("Zar Referrer " + str);
  // From here on an early return drops the entry: it is neither queued nor marked as posted, so
  // only a later call with the same text tries again.
  const Common::TBL_ServerData* row = Common::TBL_Server::Instance().GetData(kLogPostRow);
  if (!row) {
    eng::LogError("PlatformToGame: TBL_Server has no row " + std::to_string(kLogPostRow) + "; " + str +
                  " is not posted");
    return;
  }
  if (row->Url.empty()) {
    Log("PlatformToGame: no log address; " + str + " is not posted");
    return;
  }
  const WebPostFunc& post = S().webPost;
  if (!post) {
    eng::LogError("PlatformToGame: no web post installed; " + str + " is not posted");
    return;
  }
  Common::Promise<bool, std::string> reply = post(row->Url, {{"action", "Referrer"}, {"Referrer", str}});
  // Only the entry is captured: the reply may come after this object is gone.
  reply.Then([entry = str](bool ok, const std::string& text) {
    if (!ok) return;  // not marked: posted again only if the host sends it again
    Log("Zar Post发送成功----" + text);
    GamePrefs::Instance().LogOnlySet(entry);
  });
}

void PlatformToGame::RefreshLogUpload() {
  if (!GamePrefs::Instance().LogSw() || logs.empty()) return;
  // The queue is emptied before the loop because Log_Upload appends to logs when the switch is
  // off, which would disturb a loop over logs itself. The clear() is needed because a moved-from
  // vector has no guaranteed content.
  const std::vector<std::string> queued = std::move(logs);
  logs.clear();
  for (const std::string& entry : queued) {
    Log_Upload(entry);
    Log("RefreshLogUpload " + entry);
  }
}

// --- sign-in

void PlatformToGame::AuthenticationSuccessful(const std::string&) {
  Log("PlatformToGame AuthenticationSuccessful");
  // The state is set before the hooks run, so a hook that calls SignInState() sees the new value.
  // The two handlers below keep the same order.
  S().signIn = SignIn::SignedIn;
  S().onAuthenticationSuccessful.Run();
}

void PlatformToGame::LoginFail(const std::string&) {
  Log("PlatformToGame LoginFail");
  S().signIn = SignIn::NotSignedIn;
  S().onLoginFail.Run();
}

void PlatformToGame::OutOrChangeAccounts(const std::string&) {
  Log("PlatformToGame OutOrChangeAccounts");
  S().signIn = SignIn::AccountChanged;
  S().onOutOrChangeAccounts.Run();
}

PlatformToGame::SignIn PlatformToGame::SignInState() { return S().signIn; }
PlatformToGame::HookList& PlatformToGame::OnAuthenticationSuccessful() {
  return S().onAuthenticationSuccessful;
}
PlatformToGame::HookList& PlatformToGame::OnLoginFail() { return S().onLoginFail; }
PlatformToGame::HookList& PlatformToGame::OnOutOrChangeAccounts() { return S().onOutOrChangeAccounts; }

int PlatformToGame::HookList::Add(std::function<void()> hook) {
  // An empty function would throw when Run calls it, so it is not stored and the caller gets 0
  // instead of an id.
  if (!hook) return 0;
  const int id = nextId_++;
  hooks_.emplace_back(id, std::move(hook));
  return id;
}

void PlatformToGame::HookList::Remove(int id) {
  std::erase_if(hooks_, [id](const auto& entry) { return entry.first == id; });
}

// The loop walks a copy, so a hook removed by an earlier one in the same run is still called, and
// one added during the run waits for the next. Whatever a hook captures must stay valid until the
// run ends.
void PlatformToGame::HookList::Run() const {
  const auto hooks = hooks_;  // a hook may add or remove hooks
  for (const auto& [id, hook] : hooks) {
    // Each hook has its own try block, so one that throws is logged and the rest still run.
    try {
      hook();
    } catch (const std::exception& e) {
      eng::LogError(std::string("PlatformToGame: a sign-in hook failed: ") + e.what());
    } catch (...) {
      eng::LogError("PlatformToGame: a sign-in hook failed");
    }
  }
}

// --- pictures

void PlatformToGame::SetDataFolder(std::string folder) { S().dataFolder = std::move(folder); }

// The folder set by SetDataFolder wins, then the engine's configured one, then the system's
// temporary folder.
std::string PlatformToGame::DataFolder() {
  if (!S().dataFolder.empty()) return S().dataFolder;
  if (eng::Engine* engine = eng::Engine::Current(); engine && !engine->Config().dataDir.empty()) {
    return engine->Config().dataDir;
  }
  return fs::temp_directory_path().string();
}

// Loads a picture named by the host and hands its texture to AppFace. The path, type and size
// checks come before the renderer is asked for, and each failure logs and returns, leaving the
// picture held by AppFace unchanged.
void PlatformToGame::PhotoImage(const std::string& path) {
  std::error_code ec;
  // canonical needs an existing folder, and it resolves links so that both sides of the
  // containment test have the same form.
  const fs::path folder = fs::canonical(DataFolder(), ec);
  if (ec) {
    eng::LogError("PlatformToGame: no data folder for pictures: " + DataFolder());
    return;
  }
  fs::path given(path);
  // A bare name is taken from the data folder, not the working directory: "a.png" with /data/app
  // becomes /data/app/a.png.
  if (given.is_relative()) given = folder / given;
  // Links and ".." are resolved before the containment test: /data/app/../b.png becomes
  // /data/b.png and is refused. A missing file sets ec and is refused here as well.
  const fs::path file = fs::canonical(given, ec);
  if (ec || !IsInside(folder, file)) {
    eng::LogError("PlatformToGame: refused picture '" + path + "': not a file in the data folder");
    return;
  }
  // The extension tested is that of the resolved file, so for a link the target's name counts. The
  // content is first read by TextureFromFile.
  if (!fs::is_regular_file(file, ec) || !HasPngExtension(file)) {
    eng::LogError("PlatformToGame: refused picture '" + path + "': not a PNG file");
    return;
  }
  // On failure file_size returns the largest uintmax_t, so an unreadable size is refused under the
  // same message. A file of exactly 67108864 bytes still passes.
  if (fs::file_size(file, ec) > kMaxPictureBytes || ec) {
    eng::LogError("PlatformToGame: refused picture '" + path + "': too large");
    return;
  }
  eng::World* world = eng::World::Current();
  eng::Gfx* gfx = world ? world->Service<eng::Gfx>() : nullptr;
  if (!gfx) {
    eng::LogError("PlatformToGame: no renderer to load the picture '" + path + "'");
    return;
  }
  eng::TexturePtr tex = gfx->TextureFromFile(file.string());
  if (!tex) {
    eng::LogError("PlatformToGame: the picture '" + path + "' does not load");
    return;
  }
  Log("PlatformToGame PhotoImage " + file.string());
  ZarPlatform::AppFace::Instance().SetPhotoImageTex(std::move(tex));
}

// --- seams and registration

void PlatformToGame::SetWebPost(WebPostFunc post) { S().webPost = std::move(post); }

// Assigns over the same object, so references from the hook list getters stay valid, but the lists
// they lead to are fresh.
void PlatformToGame::ResetStatics() { S() = Statics(); }

namespace {
// The initialiser registers the reset while globals are being set up; the value itself is never
// read, hence maybe_unused.
[[maybe_unused]] const bool kReset =
    eng::RegisterProcessReset("PlatformToGame", &PlatformToGame::ResetStatics);
}  // namespace

// kObjectName is both the registered component name and the name of the object Instance() creates.
void RegisterPlatformComponents(eng::ComponentRegistry& registry) {
  registry.Register<PlatformToGame>(PlatformToGame::kObjectName);
}

}  // namespace Game
