// The board's services in the running game.
#include "common/audio/audio_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/game1/game1_types.h"

namespace Game {

namespace {

// Keeps no state, so one object can serve a whole run.
class GameServices final : public Game1Services {
 public:
  void PlaySound(int id) override { Common::AudioMgr::PlaySound(id); }
  void Vibrate(int ms) override { Common::AudioMgr::Vibrate(ms); }
  void Notice(std::string_view key) override { AppFaceMgr::Instance().Notice(key); }
  void MyLog(std::string_view id, std::string_view name, int value) override {
    AppFaceMgr::Instance().MyLog(id, name, value);
  }
  // The advert kind crosses over as its plain integer value, so the receiver must use the same
  // numbering.
  void PlayInterstitialAd(ZarPlatform::AdInterstitialType type) override {
    AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(type));
  }
};

}  // namespace

// Built on the first call and shared by later ones; the static owns it, so callers must not delete
// it.
Game1Services& DefaultGame1Services() {
  static GameServices services;
  return services;
}

}  // namespace Game
