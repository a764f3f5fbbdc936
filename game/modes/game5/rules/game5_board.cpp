/*
 * Runs a game of dropping balls that fuse into the next higher number when equal ones touch.
 * Update cuts frame time into fixed ticks, and each tick handles input, ball ages, running fuses,
 * physics, contacts and, at intervals, the warning line, in that order. A ball waits without a
 * physics body, gets one when dropped, and leaves the list once its fuse ends and a new ball takes
 * its place. Balls refer to one another by id, and the list stays sorted by id because new balls
 * are appended with rising numbers. Sounds, adverts and coins go through the session, visible
 * changes through the listener.
 */
#include "game/modes/game5/rules/game5_board.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Game {

namespace {

// Rises fast and slows towards the end: 0 gives 0, 0.5 gives 0.75 and 1 gives 1.
float EaseOutQuad(float t) { return t * (2.0f - t); }

// Mixes byte by byte, so the order in which values are fed in changes the result.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  // Hashes the bit pattern, not the value: the smallest difference shows, and 0 and -0 count as
  // different.
  void Float(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Vec(eng::Vec2 v) {
    Float(v.x);
    Float(v.y);
  }
};

}  // namespace

// Null arguments are replaced by the board's own default objects, which is why the rest of the
// class calls both without testing them. The alive_ handle lets a late advert callback find out
// whether the board still exists.
Game5Board::Game5Board(Game5Settings settings, Game5Session* session, Game5Listener* listener)
    : settings_(settings),
      session_(session ? session : &defaultSession_),
      listener_(listener ? listener : &defaultListener_),
      alive_(std::make_shared<Game5Board*>(this)) {
  Reset();
}

// Builds a new physics world, which drops the old bodies together with the balls that held their
// handles. Ids start again at 1, so 0 is free to mean "no ball". The listener is not told here.
void Game5Board::Reset() {
  physics_ = std::make_unique<Game5Physics>(settings_.boundsCentre, settings_.boundsHalfExtents);
  balls_.clear();
  fusing_.clear();
  nextId_ = 1;
  curBall_.reset();
  draw_.Reset();
  curMaxNum_ = settings_.curMaxNum;
  maxCount_ = num10Ad_ = connectPoint_ = 0;
  isEnd_ = warning_ = isClickUI_ = false;
  gapTicks_ = checkTicks_ = aboveSeconds_ = fuses_ = 0;
  ticks_ = 0;
  pendingTime_ = 0.0f;
  pending_ = {};
  hasPending_ = false;
}

void Game5Board::Start(float pointerX) {
  Reset();
  Generate(pointerX, -1);
}

void Game5Board::Restart(float pointerX) {
  Reset();
  // Must come between Reset and Generate: ids are reused from 1, so a listener has to let go of
  // its old balls before the first new one is announced.
  listener_->OnRestarted();
  Generate(pointerX, -1);
}

void Game5Board::PauseRestart(float pointerX) {
  session_->PlayInterstitial(Game5Interstitial::Restart);
  Restart(pointerX);
}

// ---- time ---------------------------------------------------------------------------------

void Game5Board::Update(float dt, const Game5Pointer& pointer) {
  // A negative or non-finite frame time counts as zero; the pointer's edges are still recorded
  // below.
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  // Edges of frames that ran no tick are kept, so a quick tap between two ticks still counts.
  const bool pressed = pointer.pressed || (hasPending_ && pending_.pressed);
  const bool released = pointer.released || (hasPending_ && pending_.released);
  // Belongs to the press: a new press brings its own value, otherwise the one kept from a frame
  // without a tick stays.
  const bool onControl = pointer.pressed ? pointer.onControl : (hasPending_ && pending_.onControl);
  pending_ = pointer;
  pending_.pressed = pressed;
  pending_.released = released;
  pending_.onControl = onControl;
  hasPending_ = true;
  // At most 15 ticks of time are kept, so after a long stall the game loses time instead of
  // running a burst of catch-up ticks.
  pendingTime_ = std::min(pendingTime_ + dt, 15.0f * kGame5Tick);
  // A hair of slack, so frames of exactly one tick run one tick despite float rounding.
  while (pendingTime_ >= kGame5Tick * 0.999f) {
    pendingTime_ = std::max(pendingTime_ - kGame5Tick, 0.0f);
    Tick(pending_);
    // Edges count for one tick. If a frame runs three ticks, the first sees the press or release
    // and the other two see only the held state and position.
    pending_.pressed = pending_.released = pending_.onControl = false;
    hasPending_ = false;
  }
}

// The order matters. A ball dropped by Input already takes part in this tick's physics step, and
// contacts are read after that step. A fuse started by ReadZones makes its first glide step in the
// next tick, because AdvanceFuses has already run.
void Game5Board::Tick(const Game5Pointer& pointer) {
  ++ticks_;
  Input(pointer);
  for (Game5Ball& b : balls_) {
    ++b.ageTicks;
    if (b.stage != BallStage::Dropped) continue;
    // A freshly dropped ball does not count for the warning line until it has had time to fall
    // past it.
    if (!b.isPlatform && ++b.droppedTicks >= kPlatformDelayTicks) b.isPlatform = true;
    // A growing ball's circles grow with it.
    physics_->ResizeBall(b.body, b.radius * Scale(b));
  }
  AdvanceFuses();
  physics_->Step();
  ReadZones();
  // After the game's end the check stops, while physics and running fuses go on.
  if (!isEnd_ && ++checkTicks_ >= kWarningCheckTicks) {
    checkTicks_ = 0;
    DetectionPlatform();
  }
}

// ---- the player's input --------------------------------------------------------------------

void Game5Board::Input(const Game5Pointer& pointer) {
  if (isEnd_) return;
  // A press on a screen control (the pause button) neither moves nor drops the waiting ball,
  // up to the next press elsewhere.
  if (pointer.pressed) isClickUI_ = pointer.onControl;
  // Counts up after a drop and goes on in the same tick in which the gap is reached. The press
  // above is noted even during the gap, so a press on a control that began then still blocks the
  // drop.
  if (gapTicks_ < kDropGapTicks && ++gapTicks_ < kDropGapTicks) return;
  if (!curBall_) Generate(pointer.x, -1);
  // Looked up after Generate, since appending to balls_ can move its elements and leave older
  // pointers dangling.
  Game5Ball* cur = curBall_ ? FindBall(*curBall_) : nullptr;
  if (!cur || isClickUI_) return;
  // The move comes before the release, so a ball let go in this tick drops from the pointer's
  // latest place if the pointer still counts as held.
  if (pointer.held) cur->position = {HoldX(pointer.x, cur->radius), HoldY(cur->radius)};
  if (pointer.released) Down(*cur);
}

float Game5Board::HoldX(float x, float radius) const {
  // Held over the container only: a ball let go beside it would fall outside the walls.
  const float cx = settings_.boundsCentre.x, ex = settings_.boundsHalfExtents.x;
  // A ball as wide as the container would turn the clamp's limits around, which std::clamp does
  // not allow, so it goes to the centre. With centre 0, half width 2.7 and radius 0.26, x = 3
  // becomes 2.44.
  if (!std::isfinite(x) || radius >= ex) return cx;
  return std::clamp(x, cx - ex + radius, cx + ex - radius);
}

float Game5Board::HoldY(float radius) const {
  // One unit above the warning line, but never into the ceiling.
  const float top = settings_.boundsCentre.y + settings_.boundsHalfExtents.y - radius;
  return std::min(settings_.warningLineY + 1.0f, top);
}

// A negative defIndex asks for a random draw. The index starts at 0 and the ball's number at 1, so
// index 0 makes a 1. The new ball has no body yet; its place is kept in position until Down.
void Game5Board::Generate(float x, int defIndex) {
  const int index = defIndex >= 0 ? defIndex : draw_.Next(curMaxNum_, session_->RandomValue());
  Game5Ball ball;
  ball.id = nextId_++;
  ball.num = index + 1;
  ball.radius = BallRadius(ball.num);
  ball.isMax = ball.num > kMaxMergeNum;
  ball.position = {HoldX(x, ball.radius), HoldY(ball.radius)};
  balls_.push_back(ball);
  curBall_ = ball.id;
  listener_->OnBallAdded(ball.id, ball.num);
  RefreshMaxNum(ball.num);
}

// Creates the body at the ball's current scale, as it may still be growing. Clearing curBall_ and
// the gap counter lets Input generate the next ball once the gap has passed.
void Game5Board::Down(Game5Ball& ball) {
  ball.body = physics_->AddBall(ball.id, ball.position, ball.radius * Scale(ball));
  ball.stage = BallStage::Dropped;
  ball.isMerge = false;
  ball.isPlatform = false;
  ball.droppedTicks = 0;
  curBall_.reset();
  gapTicks_ = 0;
  listener_->OnBallDropped(ball.id);
}

// Runs for drawn and fused balls alike. The raised maximum widens the next draw, and the milestone
// reward is given each time such a ball appears, not just the first time.
void Game5Board::RefreshMaxNum(int num) {
  curMaxNum_ = std::max(curMaxNum_, num);
  if (num > kMaxMergeNum) {
    session_->OpenGift();
    const int count = session_->AddRewardCount();
    session_->PlaySound(kMilestoneSound);
    listener_->OnMilestone(num, count);
    ++maxCount_;
  }
  if (num == kNum10) {
    // Plays for the first, third and fifth ball of this number and skips the second and fourth;
    // Reset starts the count again.
    if (num10Ad_ % 2 == 0) session_->PlayInterstitial(Game5Interstitial::Game5_Num10);
    ++num10Ad_;
  }
}

// ---- fusing --------------------------------------------------------------------------------

void Game5Board::ReadZones() {
  // Link first, then fuse whole groups: balls that meet in the same tick fuse as one. A contact
  // made and lost again within the tick still fuses, as the zone did find it.
  std::vector<uint32_t> found;
  std::vector<std::pair<uint32_t, uint32_t>> fresh;
  for (const Game5Physics::ZonePair& p : physics_->ZoneEvents()) {
    Game5Ball* zone = FindBall(p.zone);
    if (!zone) continue;
    if (!p.entered) {
      // The link is taken out of the zone's list, but an entry already in fresh stays, so a
      // contact that began and ended in this tick can still fuse.
      std::erase(zone->ballItems, p.other);
      continue;
    }
    Game5Ball* other = FindBall(p.other);
    if (!other || zone->isMerge || other->isMerge || zone->isMax || other->isMax) continue;
    if (zone->num != other->num) continue;
    if (std::find(zone->ballItems.begin(), zone->ballItems.end(), other->id) != zone->ballItems.end())
      continue;
    // Only the ball whose zone reported the contact gets the link. The fresh list is therefore
    // searched in both directions below.
    zone->ballItems.push_back(other->id);
    found.push_back(zone->id);
    fresh.emplace_back(zone->id, other->id);
  }
  for (uint32_t id : found) {
    const Game5Ball* anchor = FindBall(id);
    // An earlier group of this tick may have taken this ball already.
    if (!anchor || anchor->isMerge) continue;
    std::vector<uint32_t> group{id};
    const auto join = [&](uint32_t other) {
      const Game5Ball* o = FindBall(other);
      if (o && !o->isMerge && o->num == anchor->num &&
          std::find(group.begin(), group.end(), other) == group.end())
        group.push_back(other);
    };
    // The group grows while it is walked, so contacts are followed onwards: if A touches B and B
    // touches C, all three fuse together. The id is copied first because push_back may move the
    // group's storage.
    for (size_t i = 0; i < group.size(); ++i) {
      const uint32_t at = group[i];
      for (uint32_t other : FindBall(at)->ballItems) join(other);
      for (const auto& [a, b] : fresh) {
        if (a == at) join(b);
        if (b == at) join(a);
      }
    }
    // The anchor, the ball whose zone found the contact, goes last.
    std::rotate(group.begin(), group.begin() + 1, group.end());
    Merge(std::move(group), id);
  }
}

// Starts a fuse for a group whose anchor is last in ids, an order AdvanceFuses and FinishFuse
// depend on. The balls are checked before anything is changed, so a group with a missing or
// already fusing ball is refused as a whole.
void Game5Board::Merge(std::vector<uint32_t> ids, uint32_t anchor) {
  if (ids.size() < 2) return;
  for (uint32_t id : ids) {
    const Game5Ball* b = FindBall(id);
    if (!b || b->isMerge) return;
  }
  Fuse fuse;
  fuse.ids = ids;
  const Game5Ball* a = FindBall(anchor);
  fuse.at = Position(*a);
  fuse.num = a->num;
  for (uint32_t id : ids) {
    Game5Ball& b = *FindBall(id);
    // Saved while the ball still counts as Dropped, because Position reads the body only in that
    // stage and the body is removed below.
    b.position = Position(b);
    fuse.from.push_back(b.position);
    // The anchor holds its room until the new ball comes; the others glide onto it.
    if (id == anchor) {
      physics_->HoldBall(b.body);
    } else {
      physics_->RemoveBall(b.body);
      b.body = {};
    }
    b.stage = BallStage::Fusing;
    b.isMerge = true;
    b.ballItems.clear();
  }
  // The remaining balls forget the fusing ids, so a later contact cannot pull a ball into two
  // fuses.
  for (Game5Ball& b : balls_)
    std::erase_if(b.ballItems,
                  [&](uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
  // Steps from 1 up to kFuseSoundCount and starts over: with a count of 3 the sequence is 1, 2, 3,
  // 1. Reset begins it again.
  connectPoint_ = connectPoint_ % kFuseSoundCount + 1;
  session_->PlaySound(connectPoint_ + kFuseSoundBase);
  fusing_.push_back(std::move(fuse));
  listener_->OnFuseStarted(ids, anchor);
}

void Game5Board::AdvanceFuses() {
  for (size_t i = 0; i < fusing_.size();) {
    Fuse& f = fusing_[i];
    ++f.ticks;
    const float t = std::min(static_cast<float>(f.ticks) * kGame5Tick / kFuseGlideSeconds, 1.0f);
    // Stops before the last id, the anchor, which stays in place while the others glide onto it.
    for (size_t k = 0; k + 1 < f.ids.size(); ++k)
      if (Game5Ball* b = FindBall(f.ids[k])) b->position = eng::Vec2::Lerp(f.from[k], f.at, EaseOutQuad(t));
    if (f.ticks >= kFuseTicks) {
      // Erases entry i, so the next fuse moves into this slot and the index must not advance. The
      // reference f is no longer valid after the call.
      FinishFuse(i);
    } else {
      ++i;
    }
  }
}

void Game5Board::FinishFuse(size_t index) {
  // Moved out first, as the entry is erased on the next line while its ids are needed to the end.
  const Fuse f = std::move(fusing_[index]);
  fusing_.erase(fusing_.begin() + static_cast<std::ptrdiff_t>(index));
  // The anchor's held body goes before its ball leaves the list, and before Place puts the bigger
  // body on the same spot.
  if (const Game5Ball* anchor = FindBall(f.ids.back())) physics_->RemoveBall(anchor->body);
  std::erase_if(
      balls_, [&](const Game5Ball& b) { return std::find(f.ids.begin(), f.ids.end(), b.id) != f.ids.end(); });
  listener_->OnBallsParked(f.ids, f.num);

  ++fuses_;
  // The result is one number higher however many balls took part: two 3s or three 3s both make a
  // single 4.
  Place(f.num + 1, f.at);
}

// Puts a ball straight into play, without waiting or being dropped. Its body starts at nine tenths
// of the full size and grows in Tick. As isPlatform is set at once, it counts for the warning line
// from the next check, without the delay a dropped ball has.
uint32_t Game5Board::Place(int num, eng::Vec2 at) {
  Game5Ball ball;
  ball.id = nextId_++;
  ball.num = std::max(num, 1);
  ball.radius = BallRadius(ball.num);
  ball.isMax = ball.num > kMaxMergeNum;
  ball.isMerge = false;
  ball.isPlatform = true;
  // Held off the walls: a bigger ball at the anchor of a fuse may reach past the container's edge.
  const eng::Vec2 c = settings_.boundsCentre, e = settings_.boundsHalfExtents;
  const float y = std::isfinite(at.y) ? at.y : c.y;
  ball.position = {
      HoldX(at.x, ball.radius),
      ball.radius >= e.y ? c.y : std::clamp(y, c.y - e.y + ball.radius, c.y + e.y - ball.radius)};
  ball.stage = BallStage::Dropped;
  ball.body = physics_->AddBall(ball.id, ball.position, ball.radius * Scale(ball));
  balls_.push_back(ball);
  listener_->OnBallAdded(ball.id, ball.num);
  RefreshMaxNum(ball.num);
  return ball.id;
}

// ---- the warning line ----------------------------------------------------------------------

bool Game5Board::PD_IsInDetectionPlatform() const {
  // The waiting ball is left out because it is held around or above the line. Fusing balls still
  // count, at their gliding position.
  for (const Game5Ball& b : balls_)
    if (b.stage != BallStage::Waiting && b.isPlatform && b.GetY(Position(b)) > settings_.warningLineY)
      return true;
  return false;
}

// aboveSeconds_ counts successive checks that found a ball above the line, and one check without
// such a ball sets it back to 0. The end needs more than kGameOverAfter checks: if that were 5,
// the sixth would end the game.
void Game5Board::DetectionPlatform() {
  if (!PD_IsInDetectionPlatform()) {
    aboveSeconds_ = 0;
    if (warning_) {
      warning_ = false;
      listener_->OnWarning(false);
    }
    return;
  }
  ++aboveSeconds_;
  if (!warning_ && aboveSeconds_ >= kWarningShowAt) {
    warning_ = true;
    listener_->OnWarning(true);
  }
  if (aboveSeconds_ > kGameOverAfter) {
    // Set before the listener is called, so that a restart made from inside OnGameOver is not
    // undone afterwards.
    isEnd_ = true;
    EndGame();
  }
}

void Game5Board::EndGame() { listener_->OnGameOver(maxCount_); }

// ---- the gift ------------------------------------------------------------------------------

void Game5Board::GetGift() {
  session_->AddCoins(kGame5GiftCoins);
  session_->PlayInterstitial(Game5Interstitial::UIGift5);
}

void Game5Board::GetGiftByAdvert() {
  // The advert may finish after the board is gone. A weak handle lets the callback notice this and
  // do nothing, where a captured this would dangle.
  std::weak_ptr<Game5Board*> alive = alive_;
  session_->PlayRewardedAd(Game5Rewarded::GiftGame5, [alive] {
    if (const std::shared_ptr<Game5Board*> board = alive.lock())
      (*board)->session_->AddCoins(2 * kGame5GiftCoins);
  });
}

// ---- state ---------------------------------------------------------------------------------

Game5Ball* Game5Board::FindBall(uint32_t id) {
  // Ids grow in the order balls come into play, which is the order of balls_.
  auto it = std::lower_bound(balls_.begin(), balls_.end(), id,
                             [](const Game5Ball& b, uint32_t v) { return b.id < v; });
  // Null for an id that has left play. The pointer holds only until balls_ next grows or shrinks.
  return it != balls_.end() && it->id == id ? &*it : nullptr;
}

const Game5Ball* Game5Board::Find(uint32_t id) const { return const_cast<Game5Board*>(this)->FindBall(id); }

// For a Dropped ball the physics body is the truth and the stored position may be stale. Waiting
// and fusing balls are moved by hand, so their stored position counts.
eng::Vec2 Game5Board::Position(const Game5Ball& ball) const {
  return ball.stage == BallStage::Dropped ? physics_->Position(ball.body) : ball.position;
}

float Game5Board::Angle(const Game5Ball& ball) const {
  return ball.stage == BallStage::Dropped ? physics_->Angle(ball.body) : 0.0f;
}

// Grows from 0.9 to 1 over kGrowSeconds: halfway through, the easing gives 0.75 and the scale is
// 0.975. The age counts from creation, so a ball that waited long enough drops at full size.
float Game5Board::Scale(const Game5Ball& ball) const {
  const float t = std::min(static_cast<float>(ball.ageTicks) * kGame5Tick / kGrowSeconds, 1.0f);
  return 0.9f + 0.1f * EaseOutQuad(t);
}

const Game5Ball* Game5Board::CurBall() const { return curBall_ ? Find(*curBall_) : nullptr; }

int Game5Board::BallsInPlay() const {
  return static_cast<int>(std::count_if(balls_.begin(), balls_.end(),
                                        [](const Game5Ball& b) { return b.stage != BallStage::Waiting; }));
}

// Sums up the game's state in one number, so that two runs can be compared tick by tick. A new
// field that influences play should be added here, or differences in it stay hidden. Time and
// pointer edges still waiting for a tick are not part of it.
uint64_t Game5Board::StateHash() const {
  Hasher h;
  for (const Game5Ball& b : balls_) {
    h.Int(b.id);
    h.Int(b.num);
    h.Int(static_cast<int>(b.stage));
    h.Int((b.isMerge ? 1 : 0) | (b.isMax ? 2 : 0) | (b.isPlatform ? 4 : 0));
    h.Int(b.ageTicks);
    h.Int(b.droppedTicks);
    for (uint32_t other : b.ballItems) h.Int(other);
    h.Vec(Position(b));
    // Motion is read only for Dropped balls, as the others are not moved by physics and most have
    // no body.
    if (b.stage == BallStage::Dropped) {
      h.Vec(physics_->Velocity(b.body));
      h.Float(physics_->Angle(b.body));
      h.Float(physics_->AngularVelocity(b.body));
    }
  }
  for (const Fuse& f : fusing_) {
    for (uint32_t id : f.ids) h.Int(id);
    h.Int(f.ticks);
  }
  for (int64_t v :
       {static_cast<int64_t>(curMaxNum_), static_cast<int64_t>(draw_.LastColorIndex()),
        static_cast<int64_t>(maxCount_), static_cast<int64_t>(num10Ad_), static_cast<int64_t>(connectPoint_),
        static_cast<int64_t>(isEnd_), static_cast<int64_t>(warning_), static_cast<int64_t>(isClickUI_),
        static_cast<int64_t>(gapTicks_), static_cast<int64_t>(checkTicks_),
        static_cast<int64_t>(aboveSeconds_), static_cast<int64_t>(curBall_.value_or(0)), ticks_})
    h.Int(v);
  return h.h;
}

}  // namespace Game
