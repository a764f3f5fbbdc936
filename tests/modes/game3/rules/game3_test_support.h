/*
 * Stands in for the game around a Game 3 board, so that tests can script what the board is told
 * and check what it does. Session answers the board's requests from public fields and logs its
 * calls there, while Listener turns the callbacks it overrides into short strings in the order
 * they arrive. The helpers below them build tiles, records and layouts. A test fills the session's
 * fields before starting the board, plays, then reads the same fields back. A stored record also
 * becomes the one loaded next, so a second board on the same session continues from the first
 * one's save.
 */
#pragma once
// A recording session and listener for Game 3's boards, and boards set up tile for tile through
// the record (the way a visit restores them).
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/modes/game3/rules/game3_board.h"

namespace game3test {

using Game::NumData;
using Game::VolumeSetting;

struct Session : Game::Game3Session {
  std::vector<int> sounds;
  std::vector<Game::Game3Interstitial> interstitials;
  int coins = 0;
  bool grantAdverts = false;
  /// Rewards asked for and not granted at once: run them later to grant.
  std::vector<std::function<void()>> pendingRewards;
  // `record` is what the next load returns, and nullopt means there is none. `stored` keeps every
  // write in order, so an empty `stored` proves that a restore wrote nothing back.
  std::optional<nlohmann::ordered_json> record;
  std::vector<nlohmann::ordered_json> stored;
  int gifts = 0, guideFinished = 0;
  /// Scripted chance: when not empty, draws come from these (front first).
  std::deque<float> values;
  std::deque<int> ranges;

  void PlaySound(int id) override { sounds.push_back(id); }
  int Coins() override { return coins; }
  // No floor here: spending 100 with 30 left gives -70, so a missing balance check in the rules
  // shows up in `coins`.
  void SpendCoins(int count) override { coins -= count; }
  void AddCoins(int count) override { coins += count; }
  void PlayInterstitial(Game::Game3Interstitial type) override { interstitials.push_back(type); }
  // With grantAdverts set, the reward runs inside this call, before the board gets control back.
  // Otherwise the test decides when, or whether, it runs.
  void PlayRewardedAd(Game::Game3Rewarded, std::function<void()> onReward) override {
    if (grantAdverts) {
      onReward();
    } else {
      pendingRewards.push_back(std::move(onReward));
    }
  }
  std::optional<nlohmann::ordered_json> LoadRecord() override { return record; }
  void StoreRecord(const nlohmann::ordered_json& json) override {
    stored.push_back(json);
    // A JSON null clears the record, so the next load reports none, yet the null still counts as
    // an entry in `stored`.
    record = json.is_null() ? std::nullopt : std::optional(json);
  }
  void OpenGift() override { ++gifts; }
  void FinishGuide() override { ++guideFinished; }
  float RandomValue() override {
    if (values.empty()) return Game3Session::RandomValue();
    const float v = values.front();
    values.pop_front();
    return v;
  }
  // Scripted values are returned without a check against lo and hi, so a script must fit the
  // ranges asked for. Once it runs out, draws go back to the base class.
  int RandomRange(int lo, int hi) override {
    if (ranges.empty()) return Game3Session::RandomRange(lo, hi);
    const int v = ranges.front();
    ranges.pop_front();
    return v;
  }
  int Count(Game::Game3Interstitial type) const {
    int n = 0;
    for (auto t : interstitials) n += t == type;
    return n;
  }
};

struct Listener : Game::Game3BoardListener {
  std::vector<std::string> events;
  void Add(const std::string& e) { events.push_back(e); }
  void OnSelect(int v) override { Add("select " + std::to_string(v)); }
  void OnCancelSelect(int v) override { Add("cancel " + std::to_string(v)); }
  void OnMergeClearSelect(int v) override { Add("clear " + std::to_string(v)); }
  void OnNoSwap(int v) override { Add("shake " + std::to_string(v)); }
  void OnSwap(int a, int b, int n) override {
    Add("swap " + std::to_string(a) + ">" + std::to_string(b) + " x" + std::to_string(n));
  }
  // The colour is written as received, not as a tile number: OnMerge(0, 2, 4) gives "merge 0 x2
  // c4".
  void OnMerge(int v, int n, int32_t c) override {
    Add("merge " + std::to_string(v) + " x" + std::to_string(n) + " c" + std::to_string(c));
  }
  void OnLock(int v, bool locked) override { Add((locked ? "lock " : "unlock ") + std::to_string(v)); }
  void OnCanUnlock(int v) override { Add("canunlock " + std::to_string(v)); }
  void OnCoins() override { Add("coins"); }
  void OnLevelPoint(int p) override { Add("point " + std::to_string(p)); }
  void OnGuideStep(int s) override { Add("step " + std::to_string(s)); }
  bool Has(const std::string& e) const {
    for (const auto& x : events)
      if (x == e) return true;
    return false;
  }
};

/// Tiles by number (1 = colour index 0), first placed first.
inline std::vector<NumData> Nums(std::initializer_list<int> numbers) {
  std::vector<NumData> tiles;
  // Nums({1, 1, 2}) gives colours 0, 0, 1. Nothing is clamped, so a 0 would become colour -1.
  for (int n : numbers) tiles.push_back({n - 1});
  return tiles;
}
inline std::vector<NumData> Ten(int number) { return std::vector<NumData>(10, NumData{number - 1}); }

/// The numbers a volume holds.
inline std::vector<int> NumbersOf(const Game::Game3Volume& v) {
  std::vector<int> out;
  for (const NumData& t : v.numItems) out.push_back(t.color + 1);
  return out;
}

/// A record of these volumes' tiles; every volume open (so restoring opens the closed ones).
inline Game::Game3SaveData OpenRecord(const std::vector<std::vector<NumData>>& tiles, bool gift = false) {
  Game::Game3SaveData r;
  r.isGetGift = gift;
  for (const auto& t : tiles) r.volumeSaveDatas.push_back({t, false, false, 0});
  return r;
}

inline Game::Game3Layout Ordinary(int count) { return Game::Game3Layout(count, VolumeSetting::Ordinary()); }

}  // namespace game3test
