// The web client's answers: the time server's answer, the interstitial gap text and an
// experiment's settings text. The first byte picks which (its value modulo 3: 0 time, 1 gap,
// 2 experiment); the rest is the answer's body.
#include <cstdint>
#include <optional>
#include <string>

#include "common/table/tbl_cfg_mgr.h"
#include "common/utils/date_time.h"
#include "common/web/base_web_control.h"
#include "fuzz/fuzz_support.h"
#include "game/ab/ab_polygon_puzzle.h"
#include "platform/ads/ab_interstitial.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  // No shipped settings: the experiment starts empty and takes only what the input gives.
  Common::SetTableTextSource([](const std::string&) { return std::optional<std::string>(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  switch (fuzz::TakeSelector(text) % 3) {
    case 0: {
      int32_t seconds = -1;
      if (Common::WebControl::ParseTimeAnswer(text, seconds)) {
        // As the time sync uses it: seconds after the epoch.
        Common::DateTime reading =
            Common::DateTime::FromParts(1970, 1, 1, 0, 0, 0, 0, Common::DateTimeKind::Utc)
                .AddSeconds(seconds);
        (void)reading;
      }
      break;
    }
    case 1: {
      for (int64_t current : {int64_t{180}, int64_t{10}, int64_t{0}}) {
        const int64_t gap = ZarPlatform::AB_Interstitial::ParseGapText(text, current);
        if (gap <= 9) fuzz::Broken("a gap of 9 s or less was accepted");
      }
      break;
    }
    default: {
      Game::AB_PolygonPuzzle& ab = Game::AB_PolygonPuzzle::Instance();
      const bool ok = ab.Load(std::string(text));
      for (const Game::AB_PolygonPuzzleData& d : ab.GetAllData()) {
        if (ab.GetData(d.Only_Key()) == nullptr) fuzz::Broken("a loaded record cannot be found by its key");
      }
      (void)ab.ClipValues();
      (void)ok;
      break;
    }
  }
  return 0;
}
