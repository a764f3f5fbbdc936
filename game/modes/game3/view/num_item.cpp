/*
 * Shows one tile by turning its colour index into two sprites, one for the coloured body and one
 * for the figure. The child objects are looked up on demand and kept as references, and every use
 * tests them, so a template without a child simply shows less.
 */
#include "game/modes/game3/view/num_item.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"

namespace Game {

namespace {
constexpr int kColorSprites = 12;
constexpr int kNumSprites = 20;
constexpr float kLayerStep = 0.1f;
}  // namespace

// The colour and figure limits differ. Index 14 gives "Game3/NumItem12" but "Game3/Num15", so high
// tiles share the last colour and still show their own figure. Negative indices give sprite 1.
std::string NumItem::ColorSprite(int32_t color) {
  return "Game3/NumItem" + std::to_string(std::clamp(color, 0, kColorSprites - 1) + 1);
}

std::string NumItem::NumSprite(int32_t color) {
  return "Game3/Num" + std::to_string(std::clamp(color, 0, kNumSprites - 1) + 1);
}

void NumItem::Awake() { Find(); }

// Looks up only what is still missing, so repeated calls are cheap. Init and SetLayer call it too,
// which lets them work before Awake has run.
void NumItem::Find() {
  if (!img_.get()) {
    if (eng::GameObject* o = Owner().Find("Img")) img_ = o->Ref();
  }
  if (!num_.get()) {
    if (eng::GameObject* o = Owner().Find("Img/Num")) num_ = o->Ref();
  }
}

eng::SpriteRenderer* NumItem::sr() const {
  eng::GameObject* o = img_.get();
  return o ? o->GetComponent<eng::SpriteRenderer>() : nullptr;
}

eng::SpriteRenderer* NumItem::numSr() const {
  eng::GameObject* o = num_.get();
  return o ? o->GetComponent<eng::SpriteRenderer>() : nullptr;
}

void NumItem::Init(const NumData& data) {
  Find();
  numData = data;
  if (eng::SpriteRenderer* s = sr()) s->SetSpriteName(ColorSprite(data.color));
  if (eng::SpriteRenderer* s = numSr()) s->SetSpriteName(NumSprite(data.color));
}

// Only "Img" moves in depth, and its child "Num" follows. The tile's own position stays free for
// the flight to its slot.
void NumItem::SetLayer(int i) {
  Find();
  if (eng::GameObject* o = img_.get()) {
    const eng::Vec3 p = o->LocalPosition();
    o->SetLocalPosition({p.x, p.y, -kLayerStep * static_cast<float>(i + 1)});
  }
}

void NumItem::Close() { GetWorld().Destroy(&Owner()); }

}  // namespace Game
