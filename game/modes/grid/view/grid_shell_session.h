#pragma once
// The session the running game gives every grid board: sounds and vibration through the audio
// manager, notices and analytics through the app façade, props, coins, stars, the best step count
// and the passed level through the game's preferences (the keys the mode's record names), and the
// outcome of a won level in GameMgr's hand-over fields for the home screen.
//
//   Game::GridShellSession session(Game::Modes::Game2());   // GamePrefs::Instance()
//   Game::Game2Board board(&view, &session);
#include "game/modes/grid/grid_session.h"

namespace eng {
class ComponentRegistry;
}

namespace Game {

class GamePrefs;
struct ModeInfo;

class GridShellSession : public virtual GridSession {
 public:
  /// `mode`: the mode's record (kept; records live for the run). `prefs`: nullptr (usual) is
  /// GamePrefs::Instance(), read when first needed.
  explicit GridShellSession(const ModeInfo& mode, GamePrefs* prefs = nullptr) : mode_(mode), prefs_(prefs) {}

  void PlaySound(int id) override;
  void Vibrate(int ms) override;
  void Notice(std::string_view key) override;
  void MyLog(std::string_view id, std::string_view name, int value) override;

  int HintProps() override;
  void SpendHintProp() override;
  int Coins() override;
  /// Pays and tells the coin displays (GameModel's RefreshCoins).
  void SpendCoins(int count) override;

  /// The record's stars ("LevelStar1" + level, "LevelStar2_" + level).
  int LevelStars(int level) override;
  void StoreStars(int level, int stars) override;
  /// The record's best step count ("PuzzleStepCount1_" + level); a new best adds 5 to the
  /// jigsaw progress.
  int BestStepCount(int level) override;
  void StoreBestStepCount(int level, int count) override;
  /// The record's passed level ("PassLevel2") rises to `level` when below it.
  void StorePassed(int level) override;

  /// GameMgr::toLevel = level, isWin, mainGameType of the record.
  void ReportWin(int level) override;

 protected:
  GamePrefs& Prefs() const;

 private:
  const ModeInfo& mode_;
  GamePrefs* prefs_ = nullptr;
};

/// Registers what the grid modes' scenes share: "Grid.Guide".
void RegisterGridComponents(eng::ComponentRegistry& registry);

}  // namespace Game
