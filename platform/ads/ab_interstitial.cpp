/*
 * Decides whether enough game-clock time has passed for another interstitial. The one control
 * lives in a shared slot; its first use sets the built-in gap and a head start, then asks for the
 * remote gap text, which replaces the gap when it arrives. A caller asks PD_IsInterstitialAd
 * before showing and calls PlayAdSuccess after a show, which restarts the wait. The fetch holds
 * only a weak reference, so an answer that comes after Reset changes nothing.
 */
#include "platform/ads/ab_interstitial.h"

#include <charconv>
#include <string>

#include "common/appface/app_face.h"
#include "common/table/tbl_server.h"
#include "common/utils/time_util.h"
#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "platform/bridge/game_to_platform.h"

namespace ZarPlatform {
namespace {

std::shared_ptr<AB_Interstitial>& Slot() {
  static std::shared_ptr<AB_Interstitial> slot;
  return slot;
}

std::string_view Trim(std::string_view s) {
  const char* kBlank = " \t\r\n";
  const size_t first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

// The first piece of the text that is not empty after splitting at ",".
std::string_view FirstPiece(std::string_view text, bool& found) {
  found = false;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string_view::npos ? text.size() : comma;
    // Equal positions mean an empty piece: ",,240,60" skips two of them and gives "240".
    if (end > start) {
      found = true;
      return text.substr(start, end - start);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return {};
}

// A whole-text 64-bit integer with an optional sign and surrounding blanks.
bool ParseInt64(std::string_view piece, int64_t& out) {
  std::string_view s = Trim(piece);
  // std::from_chars accepts a leading minus but no plus, so the plus is removed here.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The number must fill the whole text: "240s" stops early and an overflowing value sets ec.
  // Either way out keeps its old value.
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  out = value;
  return true;
}

}  // namespace

AB_Interstitial& AB_Interstitial::Instance() {
  std::shared_ptr<AB_Interstitial>& slot = Slot();
  if (!slot) {
    // The slot is filled before Init runs, because Init needs a weak reference to the object that
    // the slot already owns.
    slot = std::make_shared<AB_Interstitial>();
    slot->Init(slot);
  }
  return *slot;
}

void AB_Interstitial::Reset() { Slot().reset(); }

int64_t AB_Interstitial::NowSeconds() { return Common::TimeUtil::ToTimeSecond(Common::TimeUtil::Now()); }

void AB_Interstitial::Init(const std::weak_ptr<AB_Interstitial>& self) {
  gapTime = kDefaultGap;
  lastPlayTime = NowSeconds() - kHeadStart;

  const Common::TBL_ServerData* row = Common::TBL_Server::Instance().GetData(kGapRow);
  if (!row) {
    eng::LogError("AB_Interstitial: TBL_Server has no row " + std::to_string(kGapRow) + "; the gap stays " +
                  std::to_string(gapTime));
    return;
  }
  if (row->Url.empty()) {
    // The offline build: no setting to fetch, the built-in gap holds.
    GameToPlatform::Instance().Log("AB_Interstitial: no gap address, gapTime:" + std::to_string(gapTime));
    return;
  }
  Common::AppFace::Instance().GetWeb(row->Url).Then([self](bool ok, const std::string& text) {
    std::shared_ptr<AB_Interstitial> control = self.lock();
    if (!control || !ok) return;  // dropped meanwhile, or the fetch failed: the gap stays
    control->ApplyGapText(text);
  });
}

int64_t AB_Interstitial::ParseGapText(std::string_view text, int64_t current) {
  bool found = false;
  const std::string_view piece = FirstPiece(text, found);
  int64_t gap = current;
  if (found && !ParseInt64(piece, gap)) gap = kDefaultGap;
  // Checked on every path, a kept current value included: "5" gives 180, while "10" stays 10.
  if (gap <= 9) gap = kDefaultGap;
  return gap;
}

void AB_Interstitial::ApplyGapText(std::string_view text) {
  gapTime = ParseGapText(text, gapTime);
  GameToPlatform::Instance().Log("gapTime:" + std::to_string(gapTime));
}

bool AB_Interstitial::PD_IsInterstitialAd() {
  const int64_t elapsed = NowSeconds() - lastPlayTime;
  // Strictly greater: with a gap of 180, 180 elapsed seconds still refuse and 181 allow. The
  // number logged after leftTime is the time elapsed, not the time remaining.
  if (elapsed > gapTime) return true;
  eng::LogError("InterAd leftTime:" + std::to_string(elapsed) + " gapTime:" + std::to_string(gapTime));
  return false;
}

void AB_Interstitial::PlayAdSuccess() { lastPlayTime = NowSeconds(); }

namespace {
[[maybe_unused]] const bool kReset = eng::RegisterProcessReset("AB_Interstitial", &AB_Interstitial::Reset);
}  // namespace

}  // namespace ZarPlatform
