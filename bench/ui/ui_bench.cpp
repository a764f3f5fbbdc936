// A typical list screen: a 1080 x 1920 canvas holding a masked scroll view whose content is a
// column group sized by a fitter, with 50 rows; each row is a panel laid out as a row group
// holding an icon, a label and a button with its own label (6 objects and 3 labels per row, about
// 300 UI objects in all).
//
// Layout: one full layout pass, as the frame runs it before drawing.
// Raycast: a hit test in the middle of the list (lays out first, as the event system does).
// Draw: layout and drawing into a 540 x 960 software-rendered picture; the software rasteriser
// dominates, the figure is there to catch regressions in batching and text caching.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/gfx.h"
#include "engine/text/font_library.h"
#include "engine/text/text_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace eng;

constexpr int kRows = 50;

class Screen {
 public:
  explicit Screen(Vec2 renderSize) {
    SDL_Init(SDL_INIT_VIDEO);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(renderSize.x),
                                              static_cast<int>(renderSize.y), 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    gfx_ = std::make_unique<Gfx>(renderer_);
    fonts_ = std::make_unique<FontLibrary>();
    cache_ = std::make_unique<TextCache>(*fonts_);
    world_ = std::make_unique<World>();
    world_->SetService<UiSystem>(&ui_);
    ui_.SetText(fonts_.get(), cache_.get());
    ui_.SetRenderSize(renderSize);
    events_.SetWorld(world_.get());
    Build();
    world_->StartPending();
    ui_.Layout(*world_);
  }
  ~Screen() {
    world_.reset();
    cache_.reset();
    gfx_.reset();
    fonts_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  UiSystem& Ui() { return ui_; }
  EventSystem& Events() { return events_; }
  World& GetWorld() { return *world_; }
  Gfx& GetGfx() { return *gfx_; }

 private:
  RectTransform* AddRect(GameObject* o, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 size) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(aMin, aMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    return rt;
  }
  void Build() {
    World& w = *world_;
    GameObject* canvas = w.Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* view = w.Create("View", canvas);
    AddRect(view, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -300});
    view->AddComponent<Image>()->SetColor({0.1f, 0.1f, 0.2f, 1});
    view->AddComponent<RectMask2D>();
    GameObject* content = w.Create("Content", view);
    RectTransform* contentRt = AddRect(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0});
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(12);
    column->SetChildForceExpandHeight(false);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(contentRt);
    for (int i = 0; i < kRows; i++) {
      GameObject* row = w.Create("Row" + std::to_string(i), content);
      AddRect(row, {0, 1}, {0, 1}, {0, 1}, {100, 100});
      row->AddComponent<Image>()->SetType(ImageType::Sliced);
      row->AddComponent<LayoutElement>()->SetPreferredHeight(140);
      auto* line = row->AddComponent<HorizontalLayoutGroup>();
      line->SetPadding({20, 20, 20, 20});
      line->SetSpacing(20);
      line->SetChildForceExpandWidth(false);
      GameObject* icon = w.Create("Icon", row);
      AddRect(icon, {0, 1}, {0, 1}, {0, 1}, {100, 100});
      icon->AddComponent<Image>()->SetColor({1, 0.8f, 0.2f, 1});
      icon->AddComponent<LayoutElement>()->SetPreferredWidth(100);
      GameObject* name = w.Create("Name", row);
      AddRect(name, {0, 1}, {0, 1}, {0, 1}, {100, 100});
      auto* label = name->AddComponent<Label>();
      label->SetText("Level " + std::to_string(i + 1) + " <color=#FFD700>★★★</color>");
      label->SetFontSize(44);
      label->SetAlignment(TextAnchor::MiddleLeft);
      name->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
      GameObject* play = w.Create("Play", row);
      AddRect(play, {0, 1}, {0, 1}, {0, 1}, {100, 100});
      play->AddComponent<Image>()->SetColor({0.2f, 0.7f, 0.3f, 1});
      play->AddComponent<Button>();
      play->AddComponent<LayoutElement>()->SetPreferredWidth(220);
      GameObject* text = w.Create("Text", play);
      AddRect(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
      auto* playLabel = text->AddComponent<Label>();
      playLabel->SetText("Play");
      playLabel->SetFontSize(40);
      playLabel->SetAlignment(TextAnchor::MiddleCenter);
      playLabel->SetRaycastTarget(false);
    }
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Gfx> gfx_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<TextCache> cache_;
  UiSystem ui_;
  EventSystem events_;
  std::unique_ptr<World> world_;
};

void BM_Layout(benchmark::State& state) {
  Screen screen({1080, 1920});
  for (auto _ : state) screen.Ui().Layout(screen.GetWorld());
  state.counters["graphics"] = screen.Ui().GraphicCount();
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  Screen screen({1080, 1920});
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    screen.Events().RaycastAll({900, 700}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_Draw(benchmark::State& state) {
  Screen screen({540, 960});
  screen.Ui().Draw(screen.GetWorld(), screen.GetGfx());  // renders the label textures once
  for (auto _ : state) {
    screen.GetGfx().ResetStats();
    screen.Ui().Draw(screen.GetWorld(), screen.GetGfx());
  }
  state.counters["drawn"] = screen.Ui().DrawnCount();
  state.counters["batches"] = screen.GetGfx().DrawCalls();  // labels go to SDL on their own
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond);

}  // namespace
