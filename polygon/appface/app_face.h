#pragma once
// The polygon puzzle module's way to the game: an interface the game implements, and the façade
// that holds the installed implementation (the façade itself until the game installs itself).
#include <functional>
#include <memory>

#include "common/appface/facade.h"
#include "engine/gfx/gfx.h"

namespace PuzzleModule {

/// Receives the picture of a camera or gallery request (nullptr when there is none).
using PhotoAction = std::function<void(std::shared_ptr<eng::Texture>)>;

class IAppFace {
 public:
  virtual ~IAppFace() = default;
  /// The coins the module spends and shows.
  virtual float GoodsValue1() = 0;
  virtual void SetGoodsValue1(float value) = 0;
  /// A second currency; the game has none.
  virtual float GoodsValue2() = 0;
  virtual void SetGoodsValue2(float value) = 0;
  virtual bool IsUseGoods2() = 0;
  virtual void SetIsUseGoods2(bool value) = 0;
  /// Plays the sound of audio-table id `audioId` (a click, or any sound for PlayAuio).
  virtual void PlayClickAuio(int audioId) = 0;
  virtual void PlayAuio(int id) = 0;
  /// Asks the host for a picture of `outputX` x `outputY` pixels from the camera or the gallery;
  /// `action` receives it (a later request replaces a waiting one).
  virtual void GetCameraImage(int outputX, int outputY, PhotoAction action) = 0;
  virtual void GetPhotoImage(int outputX, int outputY, PhotoAction action) = 0;
};

class AppFace : public IAppFace, public Common::Facade<AppFace, IAppFace> {
 public:
  // The built-in behaviour: the goods values are plain fields, the rest does nothing.
  float GoodsValue1() override { return goodsValue1; }
  void SetGoodsValue1(float value) override { goodsValue1 = value; }
  float GoodsValue2() override { return goodsValue2; }
  void SetGoodsValue2(float value) override { goodsValue2 = value; }
  bool IsUseGoods2() override { return isUseGoods2; }
  void SetIsUseGoods2(bool value) override { isUseGoods2 = value; }
  void PlayClickAuio(int) override {}
  void PlayAuio(int) override {}
  void GetCameraImage(int, int, PhotoAction) override {}
  void GetPhotoImage(int, int, PhotoAction) override {}

  float goodsValue1 = 0;
  float goodsValue2 = 0;
  bool isUseGoods2 = false;

 private:
  friend class Common::Facade<AppFace, IAppFace>;
  AppFace() = default;
};

}  // namespace PuzzleModule
