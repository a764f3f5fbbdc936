/*
 * Draws the desktop host's cards, such as adverts, as ordinary UI objects in the game's world.
 * Show takes down the previous card, builds a new object tree and fills it in; Refresh then
 * rewrites the texts, colours and progress through stored handles without rebuilding. The close
 * button reaches the caller's callback through a weak pointer, so a card that was hidden but is
 * not yet destroyed can no longer call it. InstallHostCards hands the presenter to the host.
 */
#include "engine/runtime/host_card.h"

#include "engine/host/desktop_host.h"
#include "engine/render/sprite_library.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {
namespace {

// The shared palette (content/scenes/Showcase.json).
constexpr Color kBackdrop = Color::FromBytes(0x0B, 0x14, 0x24, 0xF0);
constexpr Color kPanel = Color::FromBytes(0x2E, 0x4A, 0x72);
constexpr Color kTrack = Color::FromBytes(0x1B, 0x2A, 0x41);
constexpr Color kText = Color::FromBytes(0xF8, 0xF9, 0xFA);
constexpr Color kMuted = Color::FromBytes(0xA9, 0xB8, 0xCC);
constexpr Color kGold = Color::FromBytes(0xFF, 0xD1, 0x66);
constexpr Color kTeal = Color::FromBytes(0x2E, 0xC4, 0xB6);
constexpr Color kGreen = Color::FromBytes(0x06, 0xD6, 0xA0);
constexpr Color kRed = Color::FromBytes(0xEF, 0x47, 0x6F);
constexpr Color kInk = Color::FromBytes(0x1B, 0x2A, 0x41);

// Reuses the object's RectTransform if it has one. Where the anchors differ on an axis, `size` is
// added to the parent's span: -80 in the 900-wide panel gives a width of 820. Where they coincide
// it is the size itself.
RectTransform* Place(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  auto* rt = o->GetComponent<RectTransform>();
  if (!rt) rt = o->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

// A panel shape from the atlas when the build made one; a plain rectangle otherwise.
Image* AddShape(World& world, GameObject* o, const char* sprite, Color color) {
  auto* image = o->AddComponent<Image>();
  auto* sprites = world.Service<SpriteLibrary>();
  if (SpritePtr s = sprites ? sprites->TryFind(sprite) : nullptr) {
    image->SetSprite(s);
    // Set only with a sprite, so a world without the atlas keeps the image's default type and
    // still shows a coloured box.
    image->SetType(ImageType::Sliced);
  }
  image->SetColor(color);
  return image;
}

Label* AddText(GameObject* o, float size, Color color, bool bold) {
  auto* label = o->AddComponent<Label>();
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetBold(bold);
  label->SetAlignment(TextAnchor::MiddleCenter);
  label->SetRaycastTarget(false);  // touches belong to the backdrop and the button
  return label;
}

}  // namespace

// The world has to outlive this presenter, whose destructor still destroys the card through it.
WorldHostCards::WorldHostCards(World& world) : world_(world) {}

WorldHostCards::~WorldHostCards() {
  // The world may already have destroyed the card (engine shutdown); the handle knows.
  if (onClose_) *onClose_ = nullptr;
  if (GameObject* root = root_.get()) world_.Destroy(root);
}

void WorldHostCards::Show(const HostCardView& view, std::function<void()> onClose) {
  // Must come before onClose_ is assigned: Hide empties and resets whatever callback is stored
  // there.
  Hide();
  // Shared so that the button's listener can watch it weakly; Build takes that weak pointer, so
  // this has to be set first.
  onClose_ = std::make_shared<std::function<void()>>(std::move(onClose));
  Build(view);
  Refresh(view);
}

void WorldHostCards::Build(const HostCardView& view) {
  // The kind picks the art here and nowhere else. Refresh does not change it, so a view of another
  // kind needs a new Show.
  const bool rewarded = view.kind == HostCardKind::Rewarded;
  GameObject* root = world_.Create(kRootName);
  // Keeps the card up across a scene switch; it goes only when the presenter destroys it or the
  // world shuts down.
  world_.DontDestroyOnLoad(root);
  root_ = root->Ref();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingOrder(kSortingOrder);

  // The backdrop covers the whole screen and, as a raycast target, swallows every touch.
  GameObject* backdrop = world_.Create("Root", root);
  Place(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  backdrop->AddComponent<Image>()->SetColor(kBackdrop);

  GameObject* panel = world_.Create("Panel", backdrop);
  // Centred 90 above the middle and 1080 high, the panel spans -450 to 630. The close button at
  // -600, 150 high, spans -675 to -525, which leaves a gap of 75 below the panel.
  Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {900, 1080});
  AddShape(world_, panel, "Showcase/panel", kPanel);

  GameObject* badge = world_.Create("Badge", panel);
  Place(badge, {0, 1}, {0, 1}, {0, 1}, {48, -48}, {120, 64});
  AddShape(world_, badge, "Showcase/button", kGold)->SetRaycastTarget(false);
  GameObject* badgeText = world_.Create("Label", badge);
  Place(badgeText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {0, 0});
  AddText(badgeText, 34, kInk, true)->SetText("AD");

  GameObject* title = world_.Create("Title", panel);
  Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -130}, {-80, 100});
  title_ = AddText(title, 72, kText, true);

  GameObject* placement = world_.Create("Placement", panel);
  Place(placement, {0, 1}, {1, 1}, {0.5f, 1}, {0, -236}, {-120, 56});
  Label* placementLabel = AddText(placement, 38, kMuted, false);
  placementLabel->SetRichText(false);  // the game's text, shown as it is
  placementLabel->SetWrapping(false);
  placementLabel->SetOverflow(TextOverflow::Truncate);
  placement_ = placementLabel;

  GameObject* art = world_.Create("Art", panel);
  Place(art, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {300, 300});
  auto* artImage = art->AddComponent<Image>();
  auto* sprites = world_.Service<SpriteLibrary>();
  if (SpritePtr s = sprites ? sprites->TryFind(rewarded ? "Showcase/star" : "Showcase/heart") : nullptr) {
    artImage->SetSprite(s);
    artImage->SetPreserveAspect(true);
  }
  artImage->SetColor(rewarded ? kGold : kRed);
  artImage->SetRaycastTarget(false);
  art_ = artImage;

  GameObject* message = world_.Create("Message", panel);
  Place(message, {0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {-80, 90});
  message_ = AddText(message, 58, kGold, true);

  GameObject* progress = world_.Create("Progress", panel);
  Place(progress, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 110}, {720, 48});
  AddShape(world_, progress, "Showcase/panel", kTrack)->SetRaycastTarget(false);
  GameObject* fill = world_.Create("Fill", progress);
  // Stretched to the track less 14 each way: 706 by 34 inside 720 by 48, a rim of 7 on every side.
  Place(fill, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-14, -14});
  auto* fillImage = fill->AddComponent<Image>();
  fillImage->SetType(ImageType::Filled);
  fillImage->SetFillMethod(FillMethod::Horizontal);
  fillImage->SetFillOrigin(0);
  fillImage->SetRaycastTarget(false);
  fill_ = fillImage;

  // A child of the backdrop rather than the panel, so its position is measured from the middle of
  // the screen.
  GameObject* close = world_.Create("CloseBt", backdrop);
  Place(close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -600}, {520, 150});
  closeImage_ = AddShape(world_, close, "Showcase/button", kTeal);
  auto* button = close->AddComponent<Button>();
  // A strong pointer here would keep the callback alive in the button until the world destroys it,
  // after the presenter has let go.
  std::weak_ptr<std::function<void()>> weak = onClose_;
  button->OnClick().AddListener([weak] {
    // A copy: the callback may take the card down, and this presenter's hold on it with it.
    std::shared_ptr<std::function<void()>> held = weak.lock();
    // The lock fails once the card is hidden or the presenter is gone. The function itself is
    // empty when Show was given no callback, and the click then does nothing.
    if (!held || !*held) return;
    std::function<void()> callback = *held;
    callback();
  });
  close_ = button;
  GameObject* closeText = world_.Create("Label", close);
  Place(closeText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 4}, {0, 0});
  closeLabel_ = AddText(closeText, 56, kText, true);
}

void WorldHostCards::Refresh(const HostCardView& view) {
  // Before the first Show and after Hide there is no card, and an update is dropped.
  if (!root_.get()) return;
  if (Label* l = title_.get()) l->SetText(view.title);
  if (Label* l = placement_.get()) l->SetText(view.placement);
  if (Label* l = message_.get()) {
    l->SetText(view.message);
    l->SetColor(view.rewardEarned ? kGreen : kGold);
  }
  if (Image* f = fill_.get()) {
    f->SetFillAmount(view.progress);
    f->SetColor(view.rewardEarned ? kGreen : kTeal);
  }
  if (Label* l = closeLabel_.get()) l->SetText(view.closeText);
  if (Button* b = close_.get()) b->SetInteractable(view.closeEnabled);
  // Closing a rewarded advert before the end forfeits the reward: the button says so in red.
  const bool forfeits = view.kind == HostCardKind::Rewarded && !view.rewardEarned;
  // An unfinished rewarded card gets a red button, which turns teal once the reward is earned;
  // other kinds stay teal throughout.
  if (Image* i = closeImage_.get()) i->SetColor(forfeits ? kRed : kTeal);
}

void WorldHostCards::Hide() {
  // Emptied as well as released, because a click in progress may still hold the shared pointer.
  // That click runs its own copy, so clearing this one from inside the callback does not destroy
  // the function being run.
  if (onClose_) *onClose_ = nullptr;
  onClose_.reset();
  if (GameObject* root = root_.get()) {
    // Gone at the end of the frame; renamed now so a card shown meanwhile is the one found.
    root->SetName(std::string(kRootName) + " (closed)");
    world_.Destroy(root);
  }
  // The object lives on until the end of the frame; dropping the handle now makes a Refresh in
  // between do nothing.
  root_ = {};
}

// Call it after Engine::Init, which creates the host that GetHost dereferences. It returns false
// and changes nothing when a host of another type has been set.
bool InstallHostCards(Engine& engine) {
  auto* desktop = dynamic_cast<DesktopHost*>(&engine.GetHost());
  if (!desktop) return false;
  desktop->SetCardPresenter(std::make_unique<WorldHostCards>(engine.GetWorld()));
  return true;
}

}  // namespace eng
