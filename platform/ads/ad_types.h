#pragma once
// Advert placements. A placement travels to the host and to analytics by its member name
// ("Props_Hint"); ToString gives it.
#include <string>

namespace ZarPlatform {

/// Interstitial placements.
enum class AdInterstitialType : int {
  None = 0,
  Restart = 1,        ///< restart from the fail screen and the Game 3 / Game 5 pause screens
  Withdraw = 2,       ///< Game 1 undo
  WinNo = 3,          ///< the win screen closing, paced by closes
  Polygon = 4,        ///< every third polygon piece placed
  PolygonLock = 5,    ///< a further polygon puzzle unlocked
  Game3Withdraw = 6,  ///< every second Game 3 undo
  Game3Merge = 7,     ///< every seventh Game 3 merge
  Game3Generate = 8,  ///< every seventh Game 3 generation
  InGame = 9,
  FreeGift = 10,     ///< the home gift's free collect (players acquired through advertising)
  UIGift3 = 11,      ///< the Game 3 gift screen's collect
  UIGift5 = 12,      ///< the Game 5 gift screen's collect
  Game5_Num10 = 13,  ///< Game 5, odd appearances of a ball of number 10
  Home = 14,         ///< back to home from the fail screen
};

/// Rewarded placements.
enum class AdRewardedType : int {
  UnlockLevel = 0,    ///< an advert-locked level button
  Props_Hint = 1,     ///< the hint-prop screen
  Gift = 2,           ///< the home gift screen
  WinCoinDouble = 3,  ///< the win screen's double reward
  ShopCoinDouble = 4,
  puzzleClipDouble = 5,  ///< the polygon piece reward's double
  VolumeUnlock = 6,      ///< an advert-locked Game 3 volume
  GiftGame3 = 7,
  GiftGame5 = 8,
  Goods_Coin = 9,      ///< the coin advert screen
  ConquestSpeed = 10,  ///< the conquest pause screen's speed button
};

/// The member name ("Restart"); a value outside the enumeration gives its decimal text ("42").
std::string ToString(AdInterstitialType type);
std::string ToString(AdRewardedType type);

}  // namespace ZarPlatform
