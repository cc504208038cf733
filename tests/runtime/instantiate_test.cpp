// Copies of a subtree made at run time: everything the type tables declare
// comes over, references into the tree move to the copies, the copy wakes
// only when activated.

#include <gtest/gtest.h>

#include "fixture.h"
#include "runtime/instantiate.h"

using namespace fixture;

namespace {

// Builds a tree with references pointing inside and outside it, copies it under the same parent,
// then checks values, references and hooks in turn.
TEST(Instantiate, CopiesTheTreeAndMovesInnerReferences) {
    journal().clear();
    Scene scene;
    GameObject* outside = scene.createObject("Outside");
    auto* outsideRecorder = outside->addComponent<Recorder>();
    GameObject* holder = scene.createObject("Holder");
    GameObject* original = scene.createObject("Original", holder);
    original->setActive(false);
    original->setTag("End");
    original->setLocalPosition({1, 2, 3});
    original->setLocalScale({1, 2, 1});
    GameObject* inner = scene.createObject("Inner", original);
    auto* innerRecorder = inner->addComponent<Recorder>();
    innerRecorder->label = "inner";
    innerRecorder->setEnabled(false);
    GameObject* hidden = scene.createObject("Hidden", original);
    hidden->setActive(false);
    auto* kinds = original->addComponent<AllKinds>();
    kinds->speed = 3;
    kinds->words = "w";
    kinds->other = inner;
    kinds->recorder = innerRecorder;
    // Covers the three places a reference can point: a child of the tree, an object outside it,
    // and the root itself. The copy must hold its own child, the same outside object, and its own
    // root, in that order.
    kinds->many = {inner, outside, original};
    kinds->recorders = {innerRecorder, outsideRecorder};
    // Drops whatever the setup noted, so the journal checks below see just what copying and
    // activation cause.
    journal().clear();

    GameObject* copy = instantiate(*original, holder);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_FALSE(copy->activeSelf()) << "starts inactive";
    EXPECT_EQ(copy->tag(), "End");
    EXPECT_EQ(copy->localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(copy->localScale(), (Vec3{1, 2, 1}));
    ASSERT_EQ(copy->children().size(), 2u);
    // Children keep their order, so index 0 is the copy of Inner and index 1 that of Hidden, whose
    // own inactive flag must come over too.
    GameObject* copiedInner = copy->children()[0];
    EXPECT_EQ(copiedInner->name(), "Inner");
    EXPECT_TRUE(copiedInner->activeSelf());
    EXPECT_FALSE(copy->children()[1]->activeSelf());

    auto* copiedKinds = copy->getComponent<AllKinds>();
    auto* copiedRecorder = copiedInner->getComponent<Recorder>();
    ASSERT_TRUE(copiedKinds && copiedRecorder);
    EXPECT_EQ(copiedRecorder->label, "inner");
    EXPECT_FALSE(copiedRecorder->enabled());
    EXPECT_EQ(copiedKinds->speed, 3);
    EXPECT_EQ(copiedKinds->words, "w");
    EXPECT_EQ(copiedKinds->other, copiedInner);
    EXPECT_EQ(copiedKinds->recorder, copiedRecorder);
    EXPECT_EQ(copiedKinds->many, (std::vector<GameObject*>{copiedInner, outside, copy}));
    EXPECT_EQ(copiedKinds->recorders, (std::vector<Recorder*>{copiedRecorder, outsideRecorder}));
    EXPECT_TRUE(journal().empty()) << "nothing wakes before activation";

    copy->setActive(true);
    // Holder is active, so switching the copy on wakes what lies below it. The copied Recorder is
    // disabled and still gets awake(); no frame has run, so no start or update follows. The
    // original stays inactive and adds no line.
    EXPECT_EQ(journal(), std::vector<std::string>{"inner:awake"});
    EXPECT_FALSE(original->activeSelf());
    EXPECT_EQ(kinds->other, inner) << "the original keeps its own references";
}

}  // namespace
