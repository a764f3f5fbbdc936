/*
 * Checks how a World creates, wakes, updates, arranges and destroys objects and their components.
 * Probe components write each lifecycle call to a shared Journal, and the tests compare the joined
 * text with the exact order expected. Frame plays one turn of the main loop. Destruction takes
 * effect at the end of a frame or in FlushDestroyed, so tests hold handles rather than raw
 * pointers across it.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace eng {
namespace {

// Records every lifecycle call as "name:Event".
struct Journal {
  std::vector<std::string> lines;
  std::string Join() const {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : " ") + l;
    return s;
  }
};

// Logs each lifecycle call under its own name. The journal is held by raw pointer and is still
// written to while the world is torn down, so it must be declared before the world.
class Probe : public Component {
 public:
  Probe(Journal* j, std::string n) : j_(j), n_(std::move(n)) {}
  std::function<void(Probe&)> onUpdate;

 protected:
  void Awake() override { j_->lines.push_back(n_ + ":Awake"); }
  void OnEnable() override { j_->lines.push_back(n_ + ":OnEnable"); }
  void Start() override { j_->lines.push_back(n_ + ":Start"); }
  void Update() override {
    j_->lines.push_back(n_ + ":Update");
    // Runs after the line is logged, so whatever the callback causes appears later in the journal.
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { j_->lines.push_back(n_ + ":OnDisable"); }
  void OnDestroy() override { j_->lines.push_back(n_ + ":OnDestroy"); }

 private:
  Journal* j_;
  std::string n_;
};

// StartPending comes before Update, so a new component gets Start and its first Update in the same
// frame. Objects marked for destruction go in EndFrame, after both update passes.
void Frame(World& w) {
  w.StartPending();
  w.Update();
  w.LateUpdate();
  w.EndFrame();
  w.GetTime().frameCount++;
}

TEST(Objects, DestroyedHandleReadsEmptyAndSlotReuseDoesNotRevive) {
  World w;
  GameObject* a = w.Create("A");
  ObjectRef ref = a->Ref();
  EXPECT_TRUE(ref);
  w.Destroy(a);
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  EXPECT_TRUE(ref->IsDestroying());
  w.FlushDestroyed();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  GameObject* b = w.Create("B");  // takes the freed slot
  // The index is the same for both objects, so the old handle can only be told apart by something
  // else it carries.
  EXPECT_EQ(b->Ref().handle.index, ref.handle.index);
  EXPECT_FALSE(ref) << "an old handle must not reach the new tenant of its slot";
  EXPECT_FALSE(ObjectRef());
}

TEST(Objects, ComponentHandleEmptyAfterComponentOrObjectGoes) {
  Journal j;  // outlives the world, whose objects still report as they go
  World w;
  GameObject* o = w.Create("O");
  CompRef<Probe> p = o->AddComponent<Probe>(&j, "p");
  EXPECT_TRUE(p);
  // A component's handle reads empty as soon as it is marked, whereas an object's handle stays
  // valid until the flush.
  w.Destroy(p.get());
  EXPECT_FALSE(p) << "a component marked for destruction is no longer found";
  w.FlushDestroyed();
  EXPECT_TRUE(o->Ref());
  CompRef<Probe> q = o->AddComponent<Probe>(&j, "q");
  w.Destroy(o);
  w.FlushDestroyed();
  EXPECT_FALSE(q);
}

TEST(Objects, LifecycleOrderAndDeferredStart) {
  Journal j;  // outlives the world, whose objects still report as they go
  World w;
  GameObject* o = w.Create("O");
  o->AddComponent<Probe>(&j, "a");
  // Awake and OnEnable run inside AddComponent, while Start waits for the next frame.
  EXPECT_EQ(j.Join(), "a:Awake a:OnEnable");
  Frame(w);
  Frame(w);
  EXPECT_EQ(j.Join(), "a:Awake a:OnEnable a:Start a:Update a:Update");
  j.lines.clear();
  o->SetActive(false);
  Frame(w);
  o->SetActive(true);
  w.Destroy(o);
  Frame(w);
  // The inactive frame logs nothing, and switching back on brings OnEnable but no second Start.
  // The object is already marked when the last frame runs, yet it still gets its Update before
  // OnDisable and OnDestroy.
  EXPECT_EQ(j.Join(), "a:OnDisable a:OnEnable a:Update a:OnDisable a:OnDestroy");
}

TEST(Objects, InactiveObjectWakesOnFirstActivationAndNeverWokenSkipsOnDestroy) {
  Journal j;  // outlives the world, whose objects still report as they go
  World w;
  GameObject* parent = w.Create("P");
  // The parent is off before the child exists, so the child is active by its own flag but not in
  // the hierarchy, and Awake is held back.
  parent->SetActive(false);
  GameObject* child = w.Create("C", parent);
  child->AddComponent<Probe>(&j, "c");
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  Frame(w);
  EXPECT_EQ(j.Join(), "");
  GameObject* sleeper = w.Create("S", parent);
  sleeper->AddComponent<Probe>(&j, "s");
  // With its own flag off, this object stays asleep when the parent is activated.
  sleeper->SetActive(false);
  parent->SetActive(true);
  Frame(w);
  EXPECT_EQ(j.Join(), "c:Awake c:OnEnable c:Start c:Update");
  j.lines.clear();
  w.Destroy(parent);
  Frame(w);
  EXPECT_EQ(j.Join(), "c:Update c:OnDisable c:OnDestroy") << "a never-woken component gets no OnDestroy";
}

TEST(Objects, ComponentDisabledDoesNotStartUntilEnabled) {
  Journal j;  // outlives the world, whose objects still report as they go
  World w;
  GameObject* o = w.Create("O");
  auto* p = o->AddComponent<Probe>(&j, "p");
  // Awake and OnEnable have already run by now, so disabling holds back only Start, which comes in
  // the first frame after enabling.
  p->SetEnabled(false);
  Frame(w);
  p->SetEnabled(true);
  Frame(w);
  EXPECT_EQ(j.Join(), "p:Awake p:OnEnable p:OnDisable p:OnEnable p:Start p:Update");
}

TEST(Objects, DestroyDuringUpdateIsSafeForLaterComponents) {
  Journal j;  // outlives the world, whose objects still report as they go
  World w;
  GameObject* a = w.Create("A");
  GameObject* b = w.Create("B");
  auto* pa = a->AddComponent<Probe>(&j, "a");
  b->AddComponent<Probe>(&j, "b");
  ObjectRef bref = b->Ref();
  // The callback runs while A is updating and B's turn is still to come. It captures by reference,
  // so the locals must outlive the frame.
  pa->onUpdate = [&](Probe&) {
    if (bref) w.Destroy(bref.get());
  };
  Frame(w);
  EXPECT_FALSE(bref);
  EXPECT_NE(j.Join().find("b:Update"), std::string::npos) << "destroyed objects still live out the frame";
  EXPECT_NE(j.Join().find("b:OnDestroy"), std::string::npos);
}

TEST(Objects, FindByPathAndFullPath) {
  World w;
  GameObject* root = w.Create("Root");
  GameObject* bts = w.Create("Bts", root);
  GameObject* ad = w.Create("AdBt", bts);
  w.Create("AdBt", bts);  // a second one with the same name: the first wins
  ad->SetActive(false);
  // The first "AdBt" wins by child order even though it is inactive and the second is active.
  EXPECT_EQ(root->Find("Bts/AdBt"), ad) << "inactive objects are found";
  EXPECT_EQ(w.FindByPath("Root/Bts/AdBt"), ad);
  EXPECT_EQ(root->Find("Bts/Nope"), nullptr);
  EXPECT_EQ(w.FindByPath("Nope/Bts"), nullptr);
  EXPECT_EQ(ad->FullPath(), "Root/Bts/AdBt");
}

TEST(Objects, TransformsComposeAndReparentKeepsWorldPose) {
  World w;
  GameObject* p = w.Create("P");
  p->SetLocalPosition({10, 0, 1});
  p->SetLocalRotation(90);
  p->SetLocalScale({2, 2, 1});
  GameObject* c = w.Create("C", p);
  c->SetLocalPosition({1, 0, 0});
  // The parent's scale applies first, then rotation, then position: (1, 0, 0) becomes (2, 0, 0),
  // then (0, 2, 0), and with (10, 0, 1) added, (10, 2, 1).
  Vec3 wp = c->Position();
  EXPECT_NEAR(wp.x, 10, 1e-5);
  EXPECT_NEAR(wp.y, 2, 1e-5);
  EXPECT_NEAR(wp.z, 1, 1e-5);
  EXPECT_NEAR(c->Rotation(), 90, 1e-5);
  Vec3 back = c->InverseTransformPoint(wp);
  EXPECT_NEAR(back.x, 0, 1e-5);
  // Passing true keeps the world pose, so without a parent the local rotation and scale take on
  // the world values 90 and 2.
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->Position().x, 10, 1e-4);
  EXPECT_NEAR(c->Position().y, 2, 1e-4);
  EXPECT_NEAR(c->LocalRotation(), 90, 1e-4);
  EXPECT_NEAR(c->LocalScale().x, 2, 1e-4);
  c->SetPosition({3, 4, 5});
  // The same in the other direction: the local values must now undo the parent's rotation and
  // scale for the position to stay at (3, 4).
  c->SetParent(p, true);
  EXPECT_NEAR(c->Position().x, 3, 1e-4);
  EXPECT_NEAR(c->Position().y, 4, 1e-4);
}

TEST(Objects, SiblingOrderAndCycleRefused) {
  World w;
  GameObject* p = w.Create("P");
  GameObject* a = w.Create("A", p);
  GameObject* b = w.Create("B", p);
  GameObject* c = w.Create("C", p);
  // From A B C the moves give C A B, then C B A, then B C A.
  c->SetAsFirstSibling();
  EXPECT_EQ(p->Child(0), c);
  a->SetAsLastSibling();
  EXPECT_EQ(p->Child(2), a);
  b->SetSiblingIndex(0);
  EXPECT_EQ(b->SiblingIndex(), 0);
  // Accepting this would make P its own ancestor, so the call leaves the parent as it was.
  p->SetParent(a);  // a is p's child: refused
  EXPECT_EQ(p->Parent(), nullptr);
}

TEST(Objects, PersistentObjectsSurviveSceneUnload) {
  World w;
  int scene = w.ActiveScene();
  GameObject* keep = w.Create("Keep");
  GameObject* kid = w.Create("Kid", keep);
  GameObject* lose = w.Create("Lose");
  w.DontDestroyOnLoad(kid);  // applies to its root
  // Handles are taken before the unload because the raw pointer to a destroyed object must not be
  // used afterwards.
  ObjectRef keepRef = keep->Ref(), loseRef = lose->Ref(), kidRef = kid->Ref();
  w.UnloadScene(scene);
  w.BeginScene("Next");
  EXPECT_TRUE(keepRef);
  EXPECT_TRUE(kidRef);
  EXPECT_FALSE(loseRef);
  EXPECT_EQ(keep->SceneId(), kPersistentScene);
}

}  // namespace
}  // namespace eng
