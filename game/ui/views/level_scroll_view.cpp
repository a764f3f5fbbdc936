/*
 * Drives a horizontal scroll view as a row of equally wide pages. Start sizes the content and goes
 * to the first page; after that, a page request or the end of a drag picks the current page and
 * either places the view at once or sets a target that Update eases towards frame by frame. While
 * paging is stopped, drags and ordinary page requests are ignored.
 */
#include "game/ui/views/level_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace Game {

void LevelScrollView::Awake() {
  UiBehaviour::Awake();
  scrollRect = Owner().GetComponent<eng::ScrollRect>();
  if (!scrollRect.get())
    eng::LogError("LevelScrollView '" + Owner().FullPath() + "': no ScrollRect on its object");
}

void LevelScrollView::Start() { InitManager(totalPanel, initPanel); }

void LevelScrollView::Load(const eng::DescReader& r) {
  totalPanel = r.Int("totalPanel", totalPanel);
  initPanel = r.Int("initPanel", initPanel);
  m_dragNum = r.Float("m_dragNum", m_dragNum);
}

// InitManager keeps the page count at 1 or more, so the upper bound is never below 0, as
// std::clamp requires.
int LevelScrollView::Clamp(int page) const { return std::clamp(page, 0, m_pageCount - 1); }

bool LevelScrollView::HasViewSize() const {
  eng::ScrollRect* sr = scrollRect.get();
  eng::RectTransform* vp = sr ? sr->Viewport() : nullptr;
  return vp && vp->Rect().w > 0;
}

void LevelScrollView::InitManager(int pageNum, int targetPage, bool isShowAnim) {
  isInit = true;
  if (pageNum < 1) {
    eng::LogError("LevelScrollView: page count " + std::to_string(pageNum) + ", using 1");
    pageNum = 1;
  }
  // With 3 pages the share is 1 / 2, which puts pages 0, 1 and 2 at positions 0, 0.5 and 1.
  m_pageCount = pageNum;
  // One page has no range to share out (and 1 / 0 would poison every position).
  m_pageAreaSize = m_pageCount > 1 ? 1.0f / static_cast<float>(m_pageCount - 1) : 0.0f;
  if (eng::ScrollRect* sr = scrollRect.get())
    if (eng::RectTransform* content = sr->Content()) {
      eng::Vec2 min = content->AnchorMin(), max = content->AnchorMax();
      content->SetAnchors({0, min.y}, {static_cast<float>(m_pageCount), max.y});
      // The anchors already span one parent width per page, so a zero width delta adds nothing to
      // that; the height is kept.
      content->SetSizeDelta({0, content->SizeDelta().y});
    }
  ChangePage(targetPage, isShowAnim, true);
}

void LevelScrollView::ChangePage(int pageNum, bool isShowAnim, bool init) {
  if (init) SetStop(false);
  if (stopMove) return;
  m_nowPage = Clamp(pageNum);
  float target = PagePosition(m_nowPage);
  if (isShowAnim) {
    scrollNeedMove = true;
    scrollTargetValue = target;
    // SmoothDamp carries this speed from frame to frame; clearing it starts each snap from rest.
    scrollMoveSpeed = 0;
  } else {
    scrollNeedMove = false;
    if (HasViewSize()) {
      pendingJump = false;
      if (eng::ScrollRect* sr = scrollRect.get()) {
        sr->StopMovement();
        sr->SetHorizontalNormalizedPosition(target);
      }
    } else {
      pendingJump = true;
      pendingValue = target;
    }
  }
  if (funChangePage) funChangePage(m_nowPage);
}

// The next release measures its drag from this page's position.
void LevelScrollView::ChangePage2(int num) { m_nowPage = Clamp(num); }

void LevelScrollView::SetStop(bool stop) {
  stopMove = stop;
  if (eng::ScrollRect* sr = scrollRect.get()) sr->SetHorizontal(!stop);
}

void LevelScrollView::Update() {
  eng::ScrollRect* sr = scrollRect.get();
  if (!sr) return;
  if (pendingJump && HasViewSize()) {
    pendingJump = false;
    sr->SetHorizontalNormalizedPosition(pendingValue);
  }
  if (stopMove || !scrollNeedMove) return;
  sr->StopMovement();  // the snap alone moves the pages; no glide left from the drag
  float now = sr->HorizontalNormalizedPosition();
  // Easing only creeps up on the target, so the last 0.001 is closed in one step and the snap
  // ends.
  if (std::fabs(now - scrollTargetValue) < 0.001f) {
    sr->SetHorizontalNormalizedPosition(scrollTargetValue);
    scrollNeedMove = false;
    return;
  }
  float dt = GetWorld().GetTime().deltaTime;
  sr->SetHorizontalNormalizedPosition(
      eng::SmoothDamp(now, scrollTargetValue, scrollMoveSpeed, SCROLL_SMOOTH_TIME, dt));
}

void LevelScrollView::OnBeginDrag(eng::PointerEventData&) {
  if (stopMove) return;  // a held control keeps the pages where they are, snap included
  scrollNeedMove = false;
  scrollTargetValue = 0;
}

void LevelScrollView::OnEndDrag(eng::PointerEventData&) {
  eng::ScrollRect* sr = scrollRect.get();
  if (!sr || stopMove) return;
  sr->StopMovement();
  float d = sr->HorizontalNormalizedPosition() - PagePosition(m_nowPage);
  int result = m_nowPage;
  // With 3 pages and m_dragNum 1 the threshold is 0.5 × 0.125 = 0.0625: from page 1 (0.5), a
  // release at 0.55 returns to it and one at 0.6 goes to page 2. With m_dragNum 0 no distance is
  // below the threshold, so the page changes on each release; ChangePage clamps at both ends.
  if (!(std::fabs(d) < m_pageAreaSize * 0.125f * m_dragNum)) result += d < 0 ? -1 : 1;
  ChangePage(result, true, false);
}

}  // namespace Game
