/*
 * Turns placement values into the names sent to the host and to analytics, by indexing a table per
 * enumeration.
 */
#include "platform/ads/ad_types.h"

#include <array>

namespace ZarPlatform {
namespace {

// Position is the enum value, so both must change together. Too few entries would leave null
// pointers, which std::string cannot take.
constexpr std::array<const char*, 15> kInterstitialNames = {
    "None",        "Restart",       "Withdraw",   "WinNo",         "Polygon",
    "PolygonLock", "Game3Withdraw", "Game3Merge", "Game3Generate", "InGame",
    "FreeGift",    "UIGift3",       "UIGift5",    "Game5_Num10",   "Home"};

constexpr std::array<const char*, 11> kRewardedNames = {
    "UnlockLevel",  "Props_Hint", "Gift",      "WinCoinDouble", "ShopCoinDouble", "puzzleClipDouble",
    "VolumeUnlock", "GiftGame3",  "GiftGame5", "Goods_Coin",    "ConquestSpeed"};

template <size_t N>
std::string NameOf(const std::array<const char*, N>& names, int value) {
  // The sign is tested before the cast; rewarded value 11 is past the end and gives "11".
  if (value >= 0 && static_cast<size_t>(value) < N) return names[static_cast<size_t>(value)];
  return std::to_string(value);
}

}  // namespace

std::string ToString(AdInterstitialType type) { return NameOf(kInterstitialNames, static_cast<int>(type)); }
std::string ToString(AdRewardedType type) { return NameOf(kRewardedNames, static_cast<int>(type)); }

}  // namespace ZarPlatform
