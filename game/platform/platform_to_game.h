#pragma once
// The receiver of the host's messages: a scene component on the object "PlatformToGame"
// (registered under that name). The first one to wake becomes its world's instance, is kept across scene
// changes and installs itself as the engine's host receiver, which hands each message (method,
// one text argument) to the handler of that name on the main loop. Later receivers destroy
// their objects. Instance() makes the object when there is none.
//
// Messages: RewardAdSuccess, UserType, Log_Upload, RefreshLogUpload, AuthenticationSuccessful,
// LoginFail, OutOrChangeAccounts, ReadyOpenAd, PhotoImage (a PNG in the data folder: the picture
// of a camera or gallery request). Anything else is logged as a warning.
//
// Screens that are built later (the loading screen, UINoGame) subscribe to the sign-in hooks;
// the log post goes through a web-post function the program installs (SetWebPost).
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/core/promise.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace eng {
class World;
}

namespace Game {

class PlatformToGame : public eng::Component {
 public:
  static constexpr const char* kObjectName = "PlatformToGame";
  /// The server table row whose Url receives the log entries.
  static constexpr int kLogPostRow = 4;

  /// The receiver in charge; made (object "PlatformToGame" in the current world, kept across
  /// scene changes) when none is awake. nullptr, with an error, only without a world.
  static PlatformToGame* Instance();
  /// The receiver in charge, or nullptr; never creates one.
  static PlatformToGame* Current();

  /// Hands one message to its handler; unknown methods are logged as warnings.
  void OnMessage(const std::string& method, const std::string& arg);

  // --- handlers, by message name
  /// Logs "Zar 激励广告奖励成功 <str>" and pays the pending rewarded request (AdMgr).
  void RewardAdSuccess(const std::string& str);
  /// "1": acquired through advertising. Tells the platform façade, then relays the log entry
  /// "GAME_UserType_" + str (+ "wz" for "1").
  void UserType(const std::string& str);
  /// The relay of one log entry: queued in `logs` while the log switch ("LogSw") is off; posted
  /// once per install (the "LogOnly" + entry mark) to the Url of row 4 of TBL_Server while on.
  void Log_Upload(const std::string& str);
  /// With the switch on, relays every queued entry in order, then empties `logs`.
  void RefreshLogUpload();
  /// Sign-in reports: record the state and run the hooks.
  void AuthenticationSuccessful(const std::string& str);
  void LoginFail(const std::string& str);
  void OutOrChangeAccounts(const std::string& str);
  /// Exactly "1": raises GameModel's Ready_OpenAd (102). Anything else is ignored.
  void ReadyOpenAd(const std::string& str);
  /// `path`: a PNG file inside the data folder (absolute, or relative to it). Loads it as a
  /// texture and hands it to the platform façade's SetPhotoImageTex. A path outside the data
  /// folder, a missing file or a picture that does not load is refused with an error.
  void PhotoImage(const std::string& path);

  /// Entries received while the log switch was off, in arrival order, without repeats.
  std::vector<std::string> logs;

  // --- sign-in state and hooks (for the screens)
  enum class SignIn { Unknown, SignedIn, NotSignedIn, AccountChanged };
  /// What the host last reported (Unknown until a report).
  static SignIn SignInState();
  /// A list of callbacks run on a report, first added first.
  class HookList {
   public:
    /// Adds `hook`; returns an id for Remove (0 for an empty hook, which is not added).
    int Add(std::function<void()> hook);
    void Remove(int id);
    void Run() const;
    size_t Size() const { return hooks_.size(); }
    void Clear() { hooks_.clear(); }

   private:
    std::vector<std::pair<int, std::function<void()>>> hooks_;
    int nextId_ = 1;
  };
  /// "AuthenticationSuccessful": the loading screen hides its login button, opens privacy.
  static HookList& OnAuthenticationSuccessful();
  /// "LoginFail": the loading screen shows its login button again.
  static HookList& OnLoginFail();
  /// "OutOrChangeAccounts": the screen UINoGame opens.
  static HookList& OnOutOrChangeAccounts();

  // --- seams
  using WebForm = std::vector<std::pair<std::string, std::string>>;
  using WebPostFunc =
      std::function<Common::Promise<bool, std::string>(std::string_view url, const WebForm& form)>;
  /// The form post of the log relay (the game's ServerMgr::WebPost). Empty: posts fail (logged).
  static void SetWebPost(WebPostFunc post);
  /// The folder pictures must come from. Empty (usual): the engine's data folder, or the system's
  /// temp folder when the engine keeps no data folder (where the desktop host writes then).
  static void SetDataFolder(std::string folder);
  static std::string DataFolder();

  /// Forgets the sign-in state, the hooks and the seams (tests).
  static void ResetStatics();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
};

/// Registers the scene components of this library ("PlatformToGame").
void RegisterPlatformComponents(eng::ComponentRegistry& registry);

}  // namespace Game
