#pragma once
// Game 3's board as plain code: the volumes and their tiles, dealing, selection and moves of the
// top run, the special and default-locked volumes, merging, undo, the level bar and its gift,
// the advert pacing and the board record. The scene controller (GameControl3) turns taps and
// buttons into these calls and draws what the listener hears; everything else goes through
// the session.
//
// State changes at once: a merge leaves the two new tiles in the volume the moment it is pressed,
// so the record, undo and dealing never see a half-done merge. What the animations gate is the
// view's to say: SetAnimating (taps on a merging volume are ignored) and, once
// SetHintWaitsForFly(true), FlyEnded (the ready-to-merge hint, and with it the merge, waits for
// the tiles to land).
#include <cstdint>
#include <memory>
#include <vector>

#include "game/modes/game3/rules/game3_level_bar.h"
#include "game/modes/game3/rules/game3_record.h"
#include "game/modes/game3/rules/game3_types.h"
#include "game/modes/game3/rules/game3_volume.h"
#include "game/modes/game3/rules/game3_volume_set.h"

namespace Game {

class Game3Board : public Game3VolumeSet {
 public:
  /// `session` and `listener` may be null (defaults); both must outlive the board.
  explicit Game3Board(Game3Layout layout = {}, Game3Session* session = nullptr,
                      Game3BoardListener* listener = nullptr,
                      std::vector<int> levelUnlockNums = DefaultLevelUnlockNums());
  Game3Board(const Game3Board& other);
  Game3Board& operator=(const Game3Board& other);

  /// Scene start: the layout's volumes, then the stored record restored, or (none, or damaged:
  /// logged) a fresh first batch.
  void Start();
  /// The pause screen's restart: the interstitial, the record cleared, a fresh board dealt.
  void Restart();

  // --- the buttons
  void GenerateNum();
  void Merge();
  /// Takes the last move back, once.
  void Withdraw();
  bool PD_IsWithdraw() const;
  /// Builds the record and gives it to the session: after every generation, move, merge, undo
  /// and opening, so a visit that ends at any moment (a kill included) finds the board as it was.
  void Save();
  /// The gift screen's buttons: the plain gift (5000 coins) or the advert's (10000 when granted).
  void GetGift();
  void GetGiftByAdvert();

  // --- the pointer
  /// A tap that hit `volume` (its board index), or nothing (-1).
  void Tap(int volume);

  // --- state (the volumes, the selection and the highest colour: Game3VolumeSet)
  bool IsGetGift() const { return isGetGift_; }
  const std::vector<Game3LevelPoint>& LevelPoints() const { return levelBar_.Points(); }
  int AdGenerateCount() const { return adGenerateCount_; }
  int AdMergeCount() const { return adMergeCount_; }
  int AdWithdrawCount() const { return adWithdrawCount_; }
  /// Free places a generation would fill now.
  int FreePlaces() const { return DealFreePlaces(); }
  Game3SaveData Record() const;
  /// Restores `record` onto the layout's volumes (no save, nothing opened that the record keeps
  /// closed; a closed default-locked volume whose number the board holds may be opened by a
  /// tap again); false, with `why`, when a volume would hold more tiles than it can. Start()
  /// reads the session's record.
  bool GenerateNum_SaveData(const Game3SaveData& record, std::string* why = nullptr);

 private:
  void Reset();
  void ClearlastV();
  void Swap(int from, int to);
  /// The top run of `from` onto `to` as far as it has room, and what it sets off (Swap stores).
  void MoveRun(int from, int to);
  void ClickAdVolume(int v);
  void AdUnlock(int v);
  void DefUnlock(int v);
  void Recoverylock(int v);
  void SubAdVolumeRound();
  void MergeNewNum(int32_t num);
  void MergerNewNum(int num);

  Game3Layout layout_;
  std::vector<int> levelUnlockNums_;
  int lastV1_ = -1, lastV2_ = -1;
  int lastNumItems_ = 0;  ///< tiles of the last move (undo takes as many back)
  int adWithdrawCount_ = 0, adMergeCount_ = 0, adGenerateCount_ = 0;
  bool isGetGift_ = false;
  Game3LevelBar levelBar_{{}};
  int epoch_ = 0;  ///< counts fresh starts, so a late reward cannot reach a newer board
  /// Reward callbacks hold a weak copy: a reward granted after the board is gone does nothing.
  std::shared_ptr<Game3Board*> alive_;
};

}  // namespace Game
