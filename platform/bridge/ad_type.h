#pragma once
// The kinds of advert the game can ask the host about. They travel to the host as their integer
// value, never by name.
namespace ZarPlatform {

enum class AdType : int {
  Open = 0,        ///< app-open advert
  Reward = 1,      ///< rewarded advert
  Inter = 2,       ///< interstitial
  whatever = 100,  ///< any advert at all: can adverts be reached?
};

}  // namespace ZarPlatform
