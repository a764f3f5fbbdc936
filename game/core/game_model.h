#pragma once
// The game's model: screens that show the coin count (or a hint-prop count) listen on it, and
// every coin change sends ENotice::RefreshCoins. It also carries the two advert-coin constants.
#include <cstdint>

#include "common/core/base_model.h"

namespace Game {

class GameModel : public Common::BaseModel<GameModel> {
 public:
  /// Codes sent on the game model.
  enum class ENotice : int32_t {
    RefreshCoins = 0,   ///< coins or a hint-prop count changed: redraw them
    Ready_OpenAd = 102  ///< the host reports the opening advert is ready
  };

  GameModel();

  /// Times a day coins may be earned by watching an advert.
  const int32_t EveryDayAdGoodsMax = 10;
  /// Coins given for each such advert.
  const int32_t EveryAdCoinReward = 2000;
};

}  // namespace Game
