#pragma once
// The rules of Game 3's tutorial: a reduced board with a four-step script (deal, move, merge,
// done). No undo, no adverts, no record, no opening of closed volumes; a closed volume takes no
// tiles but a tap on it is an ordinary tap. The batch is min(S, 10) and the colours are drawn as
// in Game 3, so with at most three open volumes every dealt tile is a 1 and the first batch can
// fill one volume with a single number.
#include <string>

#include "game/modes/game3/rules/game3_types.h"
#include "game/modes/game3/rules/game3_volume_set.h"

namespace Game {

class Game3GuideBoard : public Game3VolumeSet {
 public:
  /// The most open volumes a tutorial may have: more would deal two numbers, and ten tiles of
  /// two numbers might never fill a volume with one.
  static constexpr int kMaxOpenVolumes = 3;

  /// An empty layout, or one with more than kMaxOpenVolumes open volumes (logged), takes
  /// DefaultGame3GuideLayout.
  explicit Game3GuideBoard(Game3Layout layout = {}, Game3Session* session = nullptr,
                           Game3BoardListener* listener = nullptr);

  /// Scene start: the volumes, step 1 (its instructions play); nothing is dealt.
  void Start();
  /// The deal object: deals at step 1 only. The merge object: merges at step 3 only.
  void TapGenerate();
  void TapMerge();
  /// A tap on a volume (its board index), or on nothing (-1).
  void Tap(int volume);

  /// 1 deal, 2 move, 3 merge, 4 finished.
  int GuideStep() const { return guideStep_; }

  /// Why `layout` cannot be a tutorial (empty when it can).
  static std::string CheckLayout(const Game3Layout& layout);

 private:
  void Reset();
  void SetStep(int step);
  void Swap(int from, int to);

  Game3Layout layout_;
  int guideStep_ = 1;
};

}  // namespace Game
