#pragma once
// GameControl5: the controller of the Game 5 scene. It builds the board (Game5Board, the rules
// and their physics) from the scene's settings, lays out the container, its walls and the
// warning line, opens the Game 5 screen, fits the camera to the container on any phone shape,
// turns the pointer into the board's input every frame and draws what the board holds: one
// BallItem5 from the item pool per ball, the aim under the waiting ball, the fuse burst, the
// warning. Its rules get the running game through a Game5ShellSession.
//
//   { "type": "Game5.GameControl5", "bounds": { "center": [0, 0], "extents": [2.7, 5] },
//     "curMaxNum": 0, "detectionPlatformObj": "DetectionPlatform" }
//   children: Walls/Wall_D, Wall_U, Wall_L, Wall_R (placed around the box), Box (the container's
//   sprite), DropGuide; the warning line object (its y is the line) with its Glow child.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/core/base_model_event.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/modes/game5/rules/game5_board.h"
#include "game/modes/game5/view/game5_shell_session.h"

namespace Game {

class BallItem5;

class GameControl5 : public eng::Component, public Game5Listener, public Common::BaseModelEvent {
 public:
  static constexpr const char* kBallPath = "/Balls";
  static constexpr const char* kBurst = "FuseBurst";
  /// The container sprite's frame stands this far outside the walls.
  static constexpr float kFrame = 0.16f;

  /// The controller of the running Game 5 scene, or nullptr.
  static GameControl5* Instance();

  /// The container's inner box (`bounds`).
  eng::Vec2 boundsCentre{0.0f, 0.0f};
  eng::Vec2 boundsHalfExtents{2.7f, 5.0f};
  int curMaxNum = 0;
  /// The path of the object whose y is the warning line.
  std::string detectionPlatformObj = "DetectionPlatform";

  GameControl5();
  ~GameControl5() override;

  /// The board (null before Start).
  Game5Board* Board() { return board_.get(); }
  const Game5Board* Board() const { return board_.get(); }
  /// The view of the board's ball `id`, or nullptr.
  BallItem5* GetBallItem(uint32_t id) const;
  /// Ball objects shown.
  int BallObjects() const { return static_cast<int>(items_.size()); }
  /// Fuse bursts started in this scene.
  int Bursts() const { return bursts_; }
  /// The world rectangle the camera keeps in view: the container with its frame.
  eng::Rect PlayArea() const;

  void Load(const eng::DescReader& r) override;
  // --- BaseGameModel: the camera was refitted (1000)
  void UpdateData(int32_t code) override;
  using Common::BaseModelEvent::UpdateData;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- Game5Listener
  void OnBallAdded(uint32_t id, int num) override;
  void OnBallsParked(const std::vector<uint32_t>& ids, int num) override;
  void OnMilestone(int num, int rewardCount) override;
  void OnWarning(bool shown) override;
  void OnGameOver(int maxCount) override;

 private:
  Game5Pointer ReadPointer();
  void Layout();
  void FitCamera();
  void ShowBalls();
  void Burst(eng::Vec2 at, float radius, eng::Color color);
  void ShowGameOverWhenFree();

  static constexpr int kFitAfterFrames = 2;
  int fitIn_ = 0;
  Game5ShellSession session_;
  std::unique_ptr<Game5Board> board_;
  std::map<uint32_t, eng::CompRef<BallItem5>> items_;
  eng::ObjectRef line_, glow_, guide_;
  float warningTime_ = 0.0f;
  int bursts_ = 0;
  int overCount_ = -1;  // the ended game's count while its game-over screen waits for the gift
};

/// Registers GameControl5 and BallItem5.
void RegisterGame5Components(eng::ComponentRegistry& registry);

}  // namespace Game
