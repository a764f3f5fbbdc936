#pragma once
// Experiment 2: the piece reward of the polygon puzzle (how much the reward bar fills each time
// its screen opens, and how much more an advert adds). Only the shipped default settings are
// used ("AB_2" in the "Table" bundle, scrambled); record 1 is the one read.
//
// The polygon module sits below the game and cannot include this header: the game hands it the
// two values of record 1 (ClipValues) when its reward screen is built.
#include <cstdint>
#include <optional>
#include <string>

#include "common/table/tbl_data_key.h"
#include "common/table/tbl_reader.h"
#include "game/ab/base_ab_control.h"

namespace Game {

struct AB_PolygonPuzzleData : Common::TBL_DataKey {
  int32_t Key = 0;
  int32_t ClipAddValue = 0;    ///< percentage the reward bar gains each time its screen opens
  int32_t ClipAdAddValue = 0;  ///< extra percentage for watching the advert

  std::string Only_Key() const override { return std::to_string(Key); }
  void Read(Common::TBL_Reader& r);
};

class AB_PolygonPuzzle : public BaseABControl<AB_PolygonPuzzle, AB_PolygonPuzzleData> {
 public:
  static constexpr int kID = 2;
  /// The record the reward screen reads.
  static constexpr int32_t kRewardKey = 1;

  int ID() const override { return kID; }

  /// ClipAddValue and ClipAdAddValue of record 1; nullopt when the settings lack it.
  struct ClipValueSet {
    int32_t clipAddValue = 0;
    int32_t clipAdAddValue = 0;
  };
  std::optional<ClipValueSet> ClipValues() const;

 protected:
  /// Loads the table text "AB_2" (plain JSON through the table source: by default the asset of
  /// the "Table" bundle through the common façade, unscrambled with the data key), logs it, and
  /// Loads it. A missing text leaves the settings empty (the loader has said why).
  void InitDefAB() override;

 private:
  friend class ZarResFrame::BaseControl<AB_PolygonPuzzle>;
  AB_PolygonPuzzle() = default;
};

}  // namespace Game
