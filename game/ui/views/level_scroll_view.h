#pragma once
// The horizontally paged area of the home screen: a horizontal scroll view whose content holds
// one page per level list. A release snaps to a page (one page on in the drag's direction unless
// the drag was shorter than the threshold); the bottom bar selects pages directly.
//
// Sits on the object of the horizontal eng::ScrollRect it drives (the event system gives drags
// to both). The content must be a child of the viewport: its width is set to the page count
// times the visible width through its anchors.
#include <functional>

#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Game {

class LevelScrollView final : public eng::UiBehaviour,
                              public eng::IBeginDragHandler,
                              public eng::IEndDragHandler {
 public:
  /// Smoothing time of the snap, seconds.
  static constexpr float SCROLL_SMOOTH_TIME = 0.12f;
  /// Kept for the game's settings; the snap does not use it.
  static constexpr float SCROLL_MOVE_SPEED = 1.0f;

  /// Sets the page count (at least 1), jumps to `targetPage` (snaps to it with `isShowAnim`),
  /// switches paging on and sizes the content to `pageNum` visible widths. Start calls it with
  /// TotalPanel and InitPanel.
  void InitManager(int pageNum, int targetPage, bool isShowAnim = false);
  /// Makes `pageNum` (clamped to the pages) current and moves there, snapping with `isShowAnim`,
  /// then calls funChangePage. `init` switches paging on first; while paging is off nothing happens.
  void ChangePage(int pageNum, bool isShowAnim, bool init = false);
  /// Only makes `num` (clamped) the current page: no motion, no callback.
  void ChangePage2(int num);
  /// Switches paging, and the scroll view's horizontal scrolling, off (true) or on (false).
  void SetStop(bool stop);
  /// The current page, 0 … PageCount() − 1.
  int GetPageNum() const { return m_nowPage; }

  int PageCount() const { return m_pageCount; }
  /// Share of the scroll range per page: 1 / (PageCount() − 1); 0 with a single page.
  float PageAreaSize() const { return m_pageAreaSize; }
  /// Drag threshold factor: a release closer than PageAreaSize × 0.125 × DragNum to the current
  /// page's position stays there. Default 0 (every drag moves one page).
  float DragNum() const { return m_dragNum; }
  void SetDragNum(float v) { m_dragNum = v; }
  /// Page count and first page Start uses. Defaults 3 and 1.
  int TotalPanel() const { return totalPanel; }
  void SetTotalPanel(int v) { totalPanel = v; }
  int InitPanel() const { return initPanel; }
  void SetInitPanel(int v) { initPanel = v; }
  bool IsStop() const { return stopMove; }
  /// Whether a snap is running, and its target horizontal position (0…1).
  bool IsSnapping() const { return scrollNeedMove; }
  float SnapTarget() const { return scrollTargetValue; }
  /// Whether InitManager has run.
  bool IsInit() const { return isInit; }
  /// The horizontal scroll view driven (the one on this object).
  eng::ScrollRect* GetScrollRect() const { return scrollRect.get(); }

  /// Called with the new page by ChangePage.
  std::function<void(int)> funChangePage;

  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;

  /// Keys: totalPanel, initPanel, m_dragNum.
  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float PagePosition(int page) const { return m_pageAreaSize * static_cast<float>(page); }
  int Clamp(int page) const;
  bool HasViewSize() const;

  int m_pageCount = 1;
  int m_nowPage = 0;
  float m_pageAreaSize = 0;
  float m_dragNum = 0;
  bool scrollNeedMove = false;
  float scrollTargetValue = 0;
  float scrollMoveSpeed = 0;
  bool stopMove = false;
  int totalPanel = 3;
  int initPanel = 1;
  bool isInit = false;
  // A jump asked for before the first layout gave the view a size; done once it has one.
  bool pendingJump = false;
  float pendingValue = 0;
  eng::CompRef<eng::ScrollRect> scrollRect;
};

}  // namespace Game
