#pragma once
// The boundary between the game and the platform it runs in. On the phone a native host (adverts,
// purchases, analytics, links) takes the game's calls and sends it messages; on the desktop
// DesktopHost plays that part, and tests script one with ScriptedHost.
//
// Both directions carry a method name and one text argument. Structured data travels as JSON
// text inside the argument. Calls whose answer is a yes/no answer "1" or "0" (kHostTrue and
// kHostFalse); calls with nothing to say answer "".
#include <string>

namespace eng {

inline constexpr const char* kHostTrue = "1";
inline constexpr const char* kHostFalse = "0";

/// "1" for true and "0" for false: how boolean answers travel.
inline std::string HostBool(bool value) { return value ? kHostTrue : kHostFalse; }
/// True only for the answer "1"; "" (a host that does not know the call) counts as false.
inline bool HostAnswerIsTrue(const std::string& answer) { return answer == kHostTrue; }

/// What the game calls into. Calls come from the main thread only.
class Host {
 public:
  virtual ~Host() = default;

  /// Runs `method` with `arg` and returns its answer: a text, "1"/"0" for yes/no answers, "" when
  /// there is none or the method is unknown. Must not block for long: work that takes time
  /// answers later with a message through HostMessages.
  virtual std::string Call(const std::string& method, const std::string& arg) = 0;

  /// Called once per frame with the real (unscaled, unpaused) time since the last frame, in
  /// seconds. Usual: 0.016.
  virtual void Update(float /*realDeltaSeconds*/) {}

  /// The back key, offered to the host before the game, as a phone gives it to an advert over
  /// the game first: true when the host's own screen took it (the game then does not see it).
  virtual bool Back() { return false; }
};

}  // namespace eng
