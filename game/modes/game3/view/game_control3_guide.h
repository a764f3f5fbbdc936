#pragma once
// GameControl3Guide: the controller of Game 3's tutorial scene. Three open volumes and two
// closed ones; a deal object and a merge object in the scene stand in for the screen's buttons;
// the guide animation plays "Guide1" (deal), "Guide2" (move) and "Guide3" (merge) with the
// screen's matching instruction. The merge at step 3 stores the tutorial as done and Game 3
// follows a second later. The rules are Game3GuideBoard.
//
//   { "type": "Game3.GameControl3Guide", "volumeParent": "Volumes", "numItem": "NumItemGuide",
//     "generateObj": "DealObj", "mergeObj": "MergeObj", "guideAnim": "Guide", "colors": […] }
#include <memory>
#include <string>

#include "game/modes/game3/rules/game3_guide_board.h"
#include "game/modes/game3/view/game3_board_view.h"
#include "game/modes/game3/view/game3_shell_session.h"

namespace Game {

class GameControl3Guide : public Game3BoardView {
 public:
  static GameControl3Guide* Instance();

  std::string generateObjPath = "DealObj";
  std::string mergeObjPath = "MergeObj";
  std::string guideAnimPath = "Guide";

  Game3GuideBoard* Board() { return board_.get(); }
  int GuideStep() const { return board_ ? board_->GuideStep() : 1; }
  eng::Vec3 GeneratePos() const override;

  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  Game3VolumeSet& Set() override { return *board_; }

  void OnGuideStep(int step) override;

 private:
  bool Hits(const eng::ObjectRef& o, eng::Vec2 world) const;
  void PlayStep(int step);

  Game3ShellSession session_;
  std::unique_ptr<Game3GuideBoard> board_;
  eng::ObjectRef generateObj_, mergeObj_;
};

}  // namespace Game
