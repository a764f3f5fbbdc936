/*
 * Answers the game's host calls by method name and sends later answers back as messages. Delayed
 * answers wait in a queue against clock_, which moves only in Update, so without regular updates
 * no sign-in answer arrives. A picture is made either on the calling thread or on one worker
 * thread, which posts its own message when done. Browser launchers are child processes, remembered
 * when started and collected later. Calls with no desktop counterpart end up as lines in the
 * analytics file.
 */
#include "engine/host/desktop_host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/host/host_file_dialog.h"

extern char** environ;

namespace eng {
namespace {

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// The scheme of a refused address, for the log line; the rest may hold private data.
std::string SchemeOf(const std::string& address) {
  // Only a short run of scheme characters is echoed: "tel:555" gives "tel:", while "my notes: x"
  // gives "(no scheme)" because of the space.
  size_t colon = address.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 16) return "(no scheme)";
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(address[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "(no scheme)";
  }
  return address.substr(0, colon) + ":";
}

}  // namespace

DesktopHost::DesktopHost(std::filesystem::path dataFolder, HostMessages& messages)
    : DesktopHost(std::move(dataFolder), messages, DesktopHostSettings::FromEnvironment()) {}

DesktopHost::DesktopHost(std::filesystem::path dataFolder, HostMessages& messages,
                         DesktopHostSettings settings)
    : dataFolder_(std::move(dataFolder)), messages_(messages), settings_(std::move(settings)) {
  // A phone's host reports these on its own soon after start: an organic install whose app-open
  // advert has loaded.
  PostLater("UserType", "0", kUserTypeSeconds);
  PostLater("ReadyOpenAd", "1", kReadyOpenAdSeconds);
}

DesktopHost::~DesktopHost() {
  // The dialog belongs to this host and nobody will read its answer any more. Asked until the
  // worker is done, since the dialog may only just be starting.
  while (picking_) {
    // The test for a positive pid matters: kill with 0 would signal the game's own process group.
    if (pid_t dialog = dialogChild_.load(); dialog > 0) kill(dialog, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A finished thread stays joinable until joined, and destroying a joinable std::thread
  // terminates the program.
  if (picker_.joinable()) picker_.join();
  if (card_.up && presenter_) presenter_->Hide();
  Reap();
}

std::string DesktopHost::Call(const std::string& method, const std::string& arg) {
  if (method == "PlayRewardedAd") return PlayAd(HostCardKind::Rewarded, arg);
  if (method == "PlayInterstitialAd") return PlayAd(HostCardKind::Interstitial, arg);
  if (method == "PlayBannerAd") return kHostFalse;
  if (method == "PD_IsGetAdNetwork") {
    // Every kind is "served" by a card, for the whole run, which is what a true answer promises.
    int type = 0;
    // The end pointer must reach the end of the text: "12" passes, while "12a" stops at the "a"
    // and is refused.
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), type);
    if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size()) {
      LogError("host: PD_IsGetAdNetwork wants an advert type number");
      return kHostFalse;
    }
    return kHostTrue;
  }
  if (method == "InitTapSDK" || method == "LoginAndAuthentication") {
    SignIn(method);
    return {};
  }
  if (method == "OpenReview") {
    OpenReview();
    return {};
  }
  if (method == "GetCameraImage" || method == "GetPhotoImage") {
    RequestPicture(method, arg);
    return {};
  }
  if (method == "OpenUrl") return HostBool(OpenUrl(arg));
  static const char* const kAnalytics[] = {
      "LogEvent",  "AFLog",       "Log_Upload",     "LogOnly_Upload", "EnterGameView",
      "EnterGame", "GameInitEnd", "SetPlatformUrl", "Vibrate",        "ShowMediationDebugger"};
  bool known = std::find(std::begin(kAnalytics), std::end(kAnalytics), method) != std::end(kAnalytics);
  // The argument stays out of the diagnostic log: it may carry player data.
  if (!known) LogInfo("host: desktop has no \"" + method + "\"; kept it as an analytics event");
  // Known and unknown methods are both recorded; the list above only decides about the log line.
  // The result is dropped because LogEvent logs its own failures and the game expects an empty
  // answer.
  LogEvent(method, arg);
  return {};
}

void DesktopHost::Update(float realDeltaSeconds) {
  // A negative or NaN frame time counts as zero, so the clock never runs backwards.
  const float dt = realDeltaSeconds > 0 ? realDeltaSeconds : 0.0f;
  clock_ += dt;
  RunDelayed();
  AdvanceCard(dt);
  // Once picking_ is false the worker has only to return, so this join does not hold up the frame.
  if (picker_.joinable() && !picking_) picker_.join();
  Reap();
}

// The due time is absolute on the host's clock. Even a zero delay is delivered by a later
// RunDelayed, not from inside this call.
void DesktopHost::PostLater(std::string method, std::string arg, float delaySeconds) {
  delayed_.push_back({clock_ + std::max(0.0f, delaySeconds), {std::move(method), std::move(arg)}});
}

void DesktopHost::RunDelayed() {
  // A microsecond of slack, so that 30 frames of 1/60 s reach a 0.5 s delay.
  auto pending = [this](const Delayed& d) { return d.due > clock_ + 1e-6; };
  // Messages still waiting stay at the front in their order; the due ones are moved out and erased
  // before any is posted, so delayed_ is already consistent by then.
  auto split = std::stable_partition(delayed_.begin(), delayed_.end(), pending);
  std::vector<Delayed> due(std::make_move_iterator(split), std::make_move_iterator(delayed_.end()));
  delayed_.erase(split, delayed_.end());
  // One long frame can make several messages due: a first frame of 1.2 s delivers UserType (0.5)
  // before ReadyOpenAd (1.0). Equal times keep the order in which they were queued.
  std::stable_sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
  for (Delayed& d : due) {
    // The answer ends the pending sign-in, so the next request starts a new one.
    if (d.message.method == "AuthenticationSuccessful" || d.message.method == "LoginFail")
      signInPending_ = false;
    messages_.Post(std::move(d.message.method), std::move(d.message.arg));
  }
}

void DesktopHost::SignIn(const std::string& method) {
  // Both calls start a sign-in; one answer covers requests made while it is under way.
  if (signInPending_) return;
  signInPending_ = true;
  // The outcome is fixed when the request is made; settings changed during the delay do not alter
  // an answer already queued.
  const bool fails = settings_.signInFails;
  LogInfo("host: " + method + ": the desktop sign-in will " + (fails ? "fail (as set)" : "succeed"));
  PostLater(fails ? "LoginFail" : "AuthenticationSuccessful", "", kSignInSeconds);
}

void DesktopHost::OpenReview() {
  if (settings_.storeUrl.empty()) {
    LogInfo("host: OpenReview: there is no store page (PUZZLES_HOST_STORE_URL is not set)");
    return;
  }
  // The store address passes the same checks as one from the game.
  OpenUrl(settings_.storeUrl);
}

void DesktopHost::RequestPicture(const std::string& method, const std::string& arg) {
  const std::optional<PictureSize> size = ParsePictureRequest(arg);
  if (!size) {
    LogError("host: " + method + " refused: the size must be \"width,height\", each 1 to " +
             std::to_string(kMaxRequestedSide));
    return;
  }
  // Comes before the choice of source, so a request during an open dialog is dropped even if a
  // picture path has been set meanwhile.
  if (picking_) {
    LogWarning("host: " + method + " ignored: a picture is already being picked");
    return;
  }
  if (!settings_.picturePath.empty()) {
    // A set picture answers at once, on this thread, so scripted runs replay frame for frame.
    DeliverPicture(settings_.picturePath, *size);
    return;
  }
  if (!FileDialogAvailable(settings_.fileDialog)) {
    LogInfo("host: " + method +
            ": no picture, as there is no file dialog here and PUZZLES_HOST_PICTURE is not set");
    return;
  }
  // Assigning over a joinable std::thread would terminate the program.
  if (picker_.joinable()) picker_.join();  // a finished pick not collected yet
  // Set before the thread starts, so that a second request is refused and the destructor waits
  // from the first moment on.
  picking_ = true;
  // The size is captured by value because the local optional is gone once this method returns;
  // `this` stays valid because the destructor waits for the worker.
  picker_ = std::thread([this, s = *size] {
    if (std::optional<std::string> chosen = PickPictureWithDialog(dialogChild_)) DeliverPicture(*chosen, s);
    // Must stay the last step: Update and the destructor take false to mean that the worker is
    // finished with the host.
    picking_ = false;
  });
}

void DesktopHost::DeliverPicture(const std::filesystem::path& source, PictureSize size) {
  // Runs on the caller's thread or the worker. Search and write share one lock, since a number is
  // free only until its file exists.
  std::lock_guard<std::mutex> lock(pictureMutex_);
  const std::filesystem::path folder = PictureFolder();
  std::filesystem::path target;
  std::error_code ec;
  // With pick-1.png and pick-2.png present this settles on pick-3.png, so earlier pictures keep
  // their paths.
  for (int n = 1; n < 1000000; ++n) {
    target = folder / ("pick-" + std::to_string(n) + ".png");
    if (!std::filesystem::exists(target, ec)) break;
  }
  std::string error;
  if (!MakeScaledPicture(source, size, target, error)) {
    // The player's path stays out of the log; the reason is enough to act on.
    LogError("host: the picture cannot be used: " + error);
    return;
  }
  LogInfo("host: picture ready, " + std::to_string(size.width) + "x" + std::to_string(size.height));
  messages_.Post("PhotoImage", target.string());
}

// Collects exited launchers without blocking, so they do not linger as zombies. waitpid gives 0
// for one still running, which keeps it in the list.
void DesktopHost::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || r < 0;  // exited, or not ours to wait for any more
  });
}

const char* DesktopHost::RefusalReason(const std::string& address) {
  size_t hostStart = 0;
  if (StartsWithNoCase(address, "https://")) {
    hostStart = 8;
  } else if (StartsWithNoCase(address, "http://")) {
    hostStart = 7;
  } else {
    return "only http and https addresses open";
  }
  if (address.size() > kMaxAddressBytes) return "the address is too long";
  if (hostStart >= address.size() || address[hostStart] == '/') return "the address has no host";
  for (char ch : address) {
    // As a signed char, a UTF-8 byte above 0x7f would be negative and be refused as a control
    // character.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return "the address holds spaces or control characters";
  }
  return nullptr;
}

bool DesktopHost::IsWebAddress(const std::string& address) { return RefusalReason(address) == nullptr; }

bool DesktopHost::OpenUrl(const std::string& address) {
  if (const char* reason = RefusalReason(address)) {
    LogError("host: OpenUrl refused a " + SchemeOf(address) + " address: " + reason);
    return false;
  }
  // The variable's presence counts, whatever its value. The address has been checked by now, so
  // bad ones are refused in this mode too.
  if (std::getenv("PUZZLES_NO_BROWSER")) {
    LogInfo("host: PUZZLES_NO_BROWSER is set; not opening the browser");
    return true;
  }
  Reap();
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    LogError("host: cannot prepare the browser launch");
    return false;
  }
  // The browser must not read the game's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, hence strerror(rc) below. Zero means the
  // launcher started, not that a page opened.
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    LogError(std::string("host: cannot start xdg-open: ") + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

bool DesktopHost::LogEvent(const std::string& method, const std::string& arg) {
  if (arg.size() > kMaxEventBytes) {
    LogError("host: " + method + " argument of " + std::to_string(arg.size()) + " bytes refused (limit " +
             std::to_string(kMaxEventBytes) + ")");
    return false;
  }
  std::string line;
  try {
    using Json = nlohmann::ordered_json;
    // The depth is measured first, so that a deeply nested value is never built. The argument
    // {"a":1} is stored as an object, while plain hello becomes a string.
    Json value = JsonNestingDepth(arg) <= kMaxEventDepth
                     ? Json::parse(arg, nullptr, /*allow_exceptions=*/false)
                     : Json(Json::value_t::discarded);
    if (value.is_discarded()) value = arg;
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    Json entry = {{"t", ms}, {"method", method}, {"arg", std::move(value)}};
    // Replacing bad UTF-8 keeps one broken event from stopping the log.
    line = entry.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception& e) {
    LogError(std::string("host: cannot encode an analytics event: ") + e.what());
    return false;
  }

  std::error_code ec;
  std::filesystem::create_directories(dataFolder_, ec);
  if (ec) {
    LogError("host: cannot create " + dataFolder_.string() + ": " + ec.message());
    return false;
  }
  std::ofstream out(AnalyticsPath(), std::ios::app | std::ios::binary);
  out << line << '\n';
  out.flush();
  // Checked after the flush, so a failed open, write or flush is caught here alike.
  if (!out) {
    LogError("host: cannot append to " + AnalyticsPath().string());
    return false;
  }
  return true;
}

}  // namespace eng
