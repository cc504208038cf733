/*
 * Checks game objects and their scene as a whole: active state, child order, world poses, look-ups
 * by type and tag, and destruction. Most tests build a small tree by hand and compare with worked
 * values. Where the engine caches poses, tag lists or component lists, the test runs a table of
 * changes on one scene and compares each answer with a plain recomputation. Those tables are
 * cumulative, so a step may depend on the ones before it. Destroyed objects leave the queries at
 * once but are freed by Scene::frame, so their pointers must not be used after that call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "runtime/physics.h"
#include "runtime/visual.h"
#include "support/test_world.h"

using namespace tumble;
using fixture::Recorder;

namespace {

using testsupport::expectNear;
// Transforms and tweens land within this of the exact value.
constexpr float kTight = 1e-4f;

// An object counts as active in the hierarchy only when it and each ancestor are switched on. Its
// own switch, activeSelf, is left alone when an ancestor changes.
TEST(GameObject, ActiveInHierarchyFollowsEveryAncestor) {
    Scene scene;
    GameObject* root = scene.createObject("root");
    GameObject* mid = scene.createObject("mid", root);
    GameObject* leaf = scene.createObject("leaf", mid);
    EXPECT_TRUE(leaf->activeInHierarchy());
    root->setActive(false);
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    // Switched off while root is off as well, so that turning root back on is not enough to bring
    // leaf back.
    mid->setActive(false);
    root->setActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->setActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST(GameObject, ChildrenKeepOrderIncludingInactiveOnes) {
    Scene scene;
    GameObject* root = scene.createObject("root");
    for (const char* n : {"a", "b", "c"}) scene.createObject(n, root);
    // The middle child is switched off, so a list that skipped inactive children would lose "b"
    // and move "c" to index 1.
    root->children()[1]->setActive(false);
    std::vector<std::string> names;
    for (GameObject* c : root->children()) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(root->children()[2]->path(), "root/c");
}

// A child's local position is scaled, then turned, then shifted by its parent. Here (0, 0, 1)
// becomes (0, 0, 2), then (2, 0, 0), then (3, 0, 0).
TEST(GameObject, WorldTransformComposesThroughParents) {
    Scene scene;
    GameObject* parent = scene.createObject("p");
    parent->setLocalPosition({1, 0, 0});
    parent->setLocalRotation(Quat::angleAxis(90, {0, 1, 0}));
    parent->setLocalScale({2, 2, 2});
    GameObject* child = scene.createObject("c", parent);
    child->setLocalPosition({0, 0, 1});
    // +z turned 90 about y is +x; scaled by 2.
    expectNear(child->position(), {3, 0, 0}, kTight);
    expectNear(child->lossyScale(), {2, 2, 2}, kTight);
    // Setting a world position runs the parent's transform backwards. (1, 5, 0) less the parent's
    // (1, 0, 0) is (0, 5, 0), the turn about y leaves that as it is, and halving gives (0, 2.5,
    // 0).
    child->setPosition({1, 5, 0});
    expectNear(child->position(), {1, 5, 0}, kTight);
    expectNear(child->localPosition(), {0, 2.5f, 0}, kTight);
    // A direction is turned but neither scaled nor shifted, so its length stays 1 under a parent
    // of scale 2.
    expectNear(child->transformDirection({0, 0, 1}), {1, 0, 0}, kTight);
    expectNear(child->eulerAngles(), {0, 90, 0}, kTight);
}

TEST(GameObject, SetParentKeepsWorldPose) {
    Scene scene;
    GameObject* a = scene.createObject("a");
    a->setLocalPosition({5, 0, 0});
    GameObject* b = scene.createObject("b");
    b->setLocalPosition({1, 1, 1});
    // Changing parent rewrites the local position so that the object stays put in the world: (1,
    // 1, 1) less a's (5, 0, 0) is (-4, 1, 1).
    b->setParent(a);
    expectNear(b->position(), {1, 1, 1}, kTight);
    expectNear(b->localPosition(), {-4, 1, 1}, kTight);
    b->setParent(nullptr);
    expectNear(b->position(), {1, 1, 1}, kTight);
    // Puts a under b, so that the next call would make each the ancestor of the other. The refusal
    // leaves b a root.
    a->setParent(b);
    b->setParent(a);  // would be a cycle: refused
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(GameObject, CachedWorldPoseFollowsEveryMoveUpTheChain) {
    // Each change is made after every pose was read (so cached), then the
    // leaf's pose must be what composing afresh gives, and its version must
    // have changed exactly when its pose could have.
    Scene scene;
    GameObject* root = scene.createObject("root");
    GameObject* mid = scene.createObject("mid", root);
    GameObject* leaf = scene.createObject("leaf", mid);
    GameObject* other = scene.createObject("other", root);
    GameObject* elsewhere = scene.createObject("elsewhere");
    mid->setLocalPosition({1, 0, 0});
    leaf->setLocalPosition({0, 0, 1});
    // Each change works on what the earlier ones left. Moving elsewhere affects the leaf only
    // because the case before it put mid there.
    struct Case {
        const char* what;
        std::function<void()> change;
        // Whether the leaf's version must change. It must for the change of parent too, although
        // setParent keeps the world pose.
        bool leafMoves;
    } cases[] = {
        {"root moves", [&] { root->setPosition({0, 5, 0}); }, true},
        {"root turns", [&] { root->setEulerAngles({0, 90, 0}); }, true},
        {"mid scales", [&] { mid->setLocalScale({2, 2, 2}); }, true},
        {"leaf itself turns", [&] { leaf->setLocalRotation(Quat::euler({0, 0, 30})); }, true},
        {"mid turns about a point", [&] { mid->rotateAround({0, 0, 0}, {1, 0, 0}, 45); }, true},
        {"mid moves to another parent", [&] { mid->setParent(elsewhere); }, true},
        {"the new parent moves", [&] { elsewhere->setPosition({3, 0, 0}); }, true},
        {"a sibling of mid moves", [&] { other->setPosition({9, 9, 9}); }, false},
        {"an unrelated root moves", [&] { scene.createObject("x")->setPosition({1, 1, 1}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called for its effect: reading each position fills the caches, so a change that fails to
        // invalidate one shows up below as an old pose.
        for (GameObject* o : scene.allObjects()) o->position();
        std::uint64_t version = leaf->poseVersion();
        c.change();
        // Checked before the leaf's position is read again, so the version has to show the change
        // without waiting for a new pose to be computed.
        EXPECT_EQ(leaf->poseVersion() != version, c.leafMoves);
        // Afresh from the local transforms, no cache involved.
        Vec3 expected = leaf->localPosition();
        // Walks from the leaf's parent to the root and applies each ancestor's scale, rotation and
        // position in that order, nearest ancestor first.
        for (const GameObject* p = leaf->parent(); p; p = p->parent())
            expected = p->localPosition() + p->localRotation() * Vec3::scale(p->localScale(), expected);
        expectNear(leaf->position(), expected, kTight);
        // The leaf's local origin, taken through transformPoint, must land on its position.
        expectNear(leaf->transformPoint({}), expected, kTight);
    }
}

// The chain is 200000 objects long, so a pose computed by one nested call per ancestor could run
// out of stack. The sums are exact, since floats hold whole numbers up to 16777216.
TEST(GameObject, AVeryDeepHierarchyComposesWithoutRecursion) {
    Scene scene;
    GameObject* o = scene.createObject("0");
    GameObject* top = o;
    for (int i = 1; i < 200000; ++i) {
        o = scene.createObject("n", o);
        o->setLocalPosition({0, 1, 0});
    }
    EXPECT_FLOAT_EQ(o->position().y, 199999.0f);
    // Moves the far end after the pose was cached, so the change has to reach through the whole
    // chain to the last object.
    top->setPosition({0, -1, 0});
    EXPECT_FLOAT_EQ(o->position().y, 199998.0f);
}

TEST(GameObject, RotateAroundIsARigidTurn) {
    Scene scene;
    GameObject* block = scene.createObject("block");
    block->setPosition({0, 1, 0});
    // Tip toward +z about the edge through (0, 0, 0.5): +90 about +x.
    block->rotateAround({0, 0, 0.5f}, {1, 0, 0}, 90);
    expectNear(block->position(), {0, 0.5f, 1.5f}, kTight);
    expectNear(block->transformDirection({0, 1, 0}), {0, 0, 1}, kTight);
}

TEST(GameObject, LookUpsOnObjectAncestorAndScene) {
    Scene scene;
    GameObject* root = scene.createObject("root");
    GameObject* child = scene.createObject("child", root);
    auto* onRoot = root->addComponent<Recorder>();
    // getComponent looks at the object alone. getComponentInParent starts with the object itself
    // and then goes up, so the child's own Recorder wins once it has one.
    EXPECT_EQ(child->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(child->getComponentInParent<Recorder>(), onRoot);
    auto* onChild = child->addComponent<Recorder>();
    EXPECT_EQ(child->getComponentInParent<Recorder>(), onChild);
    EXPECT_EQ(scene.findFirst<Recorder>(), onRoot);
    root->setActive(false);
    EXPECT_EQ(scene.findFirst<Recorder>(), nullptr);  // only active objects count
}

TEST(GameObject, FindFirstOfABaseTypeFindsEachKindDerivedFromItInSceneOrder) {
    Scene scene;
    // Kinds interleaved and in runs, as a level's objects are: colliders of two kinds among looks.
    std::vector<GameObject*> objects;
    // The position in this list is also the index into objects and made: the sphere is 2, the
    // boxes are 4 and 5, and the Recorder is 6.
    const std::vector<std::function<Component*(GameObject&)>> add = {
        [](GameObject& o) { return o.addComponent<Visual>(); },
        [](GameObject& o) { return o.addComponent<Visual>(); },
        [](GameObject& o) { return o.addComponent<SphereCollider>(); },
        [](GameObject& o) { return o.addComponent<Visual>(); },
        [](GameObject& o) { return o.addComponent<BoxCollider>(); },
        [](GameObject& o) { return o.addComponent<BoxCollider>(); },
        [](GameObject& o) { return o.addComponent<Recorder>(); },
    };
    std::vector<Component*> made;
    for (std::size_t i = 0; i < add.size(); ++i) {
        objects.push_back(scene.createObject("o" + std::to_string(i)));
        made.push_back(add[i](*objects.back()));
    }
    EXPECT_EQ(scene.findFirst<Collider>(), made[2]);  // the sphere, a Collider
    EXPECT_EQ(scene.findFirst<BoxCollider>(), made[4]);
    EXPECT_EQ(scene.findFirst<Recorder>(), made[6]);
    // Switching off the first match makes the query go on to the next kind of collider, past the
    // Visual in between.
    objects[2]->setActive(false);
    EXPECT_EQ(scene.findFirst<Collider>(), made[4]);
    objects[4]->setActive(false);
    EXPECT_EQ(scene.findFirst<Collider>(), made[5]);
    EXPECT_EQ(scene.findFirst<SphereCollider>(), nullptr);
}

// Tags match by exact case, so "die" is not "Die". c has the tag itself but sits under a, so it
// drops out as well when a is switched off.
TEST(GameObject, FindWithTagSeesOnlyActiveExactTags) {
    Scene scene;
    GameObject* a = scene.createObject("a");
    a->setTag("Die");
    GameObject* b = scene.createObject("b");
    b->setTag("die");
    GameObject* c = scene.createObject("c", a);
    c->setTag("Die");
    EXPECT_EQ(scene.findWithTag("Die"), (std::vector<GameObject*>{a, c}));
    a->setActive(false);
    EXPECT_TRUE(scene.findWithTag("Die").empty());
}

// The tag lists are kept as things change; each step's answer must be the
// one a walk of the whole scene gives, in scene order.
TEST(GameObject, FindWithTagFollowsEveryChangeInSceneOrder) {
    Scene scene;
    GameObject* board = scene.createObject("board");
    GameObject* row = scene.createObject("row", board);
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 6; ++i) {
        // Odd tiles go under row and even ones under board, so steps that act on row reach only
        // some of the tagged tiles.
        tiles.push_back(scene.createObject("t" + std::to_string(i), i % 2 ? row : board));
        tiles.back()->setTag("Die");
    }
    GameObject* other = scene.createObject("other");
    // The reference answer, computed from allObjects each time and so free of any kept tag list.
    // It also fixes the expected order.
    const auto walk = [&](std::string_view tag) {
        std::vector<GameObject*> out;
        for (GameObject* o : scene.allObjects())
            if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o);
        return out;
    };
    // The steps run in turn on one scene. Each is followed by a frame, so a new step must not
    // touch an object that an earlier one destroyed.
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"as built", [] {}},
        {"a tag changed away", [&] { tiles[2]->setTag("Hole"); }},
        {"and back: it joins at its place, not at the end", [&] { tiles[2]->setTag("Die"); }},
        {"an object deactivated", [&] { tiles[0]->setActive(false); }},
        {"a parent deactivated", [&] { row->setActive(false); }},
        {"the parent back", [&] { row->setActive(true); }},
        {"the object back", [&] { tiles[0]->setActive(true); }},
        {"an object destroyed", [&] { scene.destroy(tiles[4]); }},
        {"a tagged object created early in the scene", [&] { scene.createObject("late", board)->setTag("Die"); }},
        {"an object moved under a later root", [&] { tiles[1]->setParent(other); }},
        {"a root moved under an earlier object", [&] { other->setParent(tiles[0]); }},
        {"a tagged parent with tagged children", [&] { row->setTag("Die"); }},
        {"set to its own tag again", [&] { row->setTag("Die"); }},
        {"made Untagged", [&] { tiles[3]->setTag("Untagged"); }},
        {"a whole subtree destroyed", [&] { scene.destroy(row); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(scene.findWithTag("Die"), walk("Die"));
        EXPECT_EQ(scene.findWithTag("Hole"), walk("Hole"));
        EXPECT_EQ(scene.findWithTag("Untagged"), walk("Untagged"));
        scene.frame(1 / 60.f);  // frees what was destroyed
        // Asked again because the frame frees objects, and a tag list that still held one would
        // now point at freed memory.
        EXPECT_EQ(scene.findWithTag("Die"), walk("Die"));
    }
    // The four are t0, t1, t2 and the late object. t4 was destroyed by itself; t3 and t5 went with
    // row, while t1 had already moved away from it.
    EXPECT_EQ(scene.findWithTag("Die").size(), 4u) << "the steps above leave four tiles tagged";
}

// findFirst keeps each type's components between queries; two scenes in
// turn and every change to a scene's components must still give the first
// one, in the order the components were added, on an active object.
TEST(GameObject, FindFirstFollowsComponentsAddedAndFreedInEachScene) {
    Scene one, two;
    std::vector<Recorder*> madeInOne, madeInTwo;  // in the order added
    const auto add = [](GameObject* o, std::vector<Recorder*>& made) { made.push_back(o->addComponent<Recorder>()); };
    // The expected answer: the first in the order of adding whose object is active. This differs
    // from scene order, since b gets its Recorder before a does.
    const auto first = [](const std::vector<Recorder*>& made) -> Recorder* {
        for (Recorder* r : made)
            if (r->gameObject().activeInHierarchy()) return r;
        return nullptr;
    };
    GameObject* a = one.createObject("a");
    GameObject* b = one.createObject("b");
    GameObject* c = two.createObject("c");
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"none yet", [] {}},
        {"one on the later object", [&] { add(b, madeInOne); }},
        {"one in the other scene", [&] { add(c, madeInTwo); }},
        {"another type, then one on the earlier object",
         [&] {
             a->addComponent<fixture::AllKinds>();
             add(a, madeInOne);
         }},
        {"the later object off", [&] { b->setActive(false); }},
        {"the earlier object off", [&] { a->setActive(false); }},
        {"the later object on again, then destroyed and freed",
         [&] {
             b->setActive(true);
             // Checked inside the step, because by the time the loop checks, b has been freed.
             EXPECT_EQ(one.findFirst<Recorder>(), first(madeInOne));
             // Must come before the destroy and the frame. It needs b to find the component, and
             // first would otherwise read a freed Recorder.
             std::erase(madeInOne, b->getComponent<Recorder>());
             one.destroy(b);
             one.frame(1 / 60.f);
         }},
        {"the earlier object on again", [&] { a->setActive(true); }},
        {"a new object in each scene", [&] {
             add(one.createObject("d"), madeInOne);
             add(two.createObject("e"), madeInTwo);
         }},
        {"the first in the other scene off", [&] { c->setActive(false); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(one.findFirst<Recorder>(), first(madeInOne));
        EXPECT_EQ(two.findFirst<Recorder>(), first(madeInTwo));
    }
    // Guards against both sides of the loop's comparison being wrong together: a's Recorder is the
    // oldest left in one, and with c off the newest is the answer in two.
    EXPECT_EQ(one.findFirst<Recorder>(), a->getComponent<Recorder>());
    EXPECT_EQ(two.findFirst<Recorder>(), madeInTwo.back());
}

TEST(GameObject, DestroyLeavesQueriesAtOnceAndFreesAtFrameEnd) {
    Scene scene;
    GameObject* root = scene.createObject("root");
    GameObject* child = scene.createObject("child", root);
    child->setTag("T");
    child->addComponent<Recorder>();
    // Only the root is destroyed by name. The child, its tag and its Recorder have to leave the
    // queries along with it.
    scene.destroy(root);
    EXPECT_EQ(scene.find("root"), nullptr);
    EXPECT_EQ(scene.find("root/child"), nullptr);
    EXPECT_TRUE(scene.findWithTag("T").empty());
    EXPECT_EQ(scene.findFirst<Recorder>(), nullptr);
    EXPECT_TRUE(child->destroyed());  // still readable until the frame ends
    // Frees both objects, so child must not be read after this line.
    scene.frame(1 / 60.f);
    EXPECT_TRUE(scene.roots().empty());
}

}  // namespace
