/*
 * Keeps an object's place in the scene tree and two states derived from it: whether it is active
 * and where it stands in the world. Activity is pushed down at once: a changed flag or parent
 * refreshes the subtree, then the scene ends routines or awakes components. Poses are pulled: a
 * move only marks the subtree stale, and the next read composes what it needs from the ancestors
 * down. Several methods also edit the scene's own lists and counters, which must stay in step with
 * the fields here.
 */
#include "runtime/game_object.h"

#include <algorithm>

#include "runtime/lifetime.h"
#include "runtime/scene.h"
#include "runtime/services.h"

namespace tumble {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() { scene_->retag(*this, false); }

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // Leaves the old list while tag_ still names it, then joins the new one only if active.
    scene_->retag(*this, false);
    tag_ = std::move(tag);
    scene_->retag(*this, activeInHierarchy_);
}

// Only the root's flag counts; one set on a descendant has no effect here.
bool GameObject::keptAcrossLoads() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->persistent_;
}

void GameObject::setActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    hierarchyChanged();
}

void GameObject::hierarchyChanged() {
    bool wasActive = activeInHierarchy_;
    // The whole subtree gets its new flags before the scene acts on them, so ending routines or
    // awaking components meets no half-updated hierarchy.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    if (wasActive && !activeInHierarchy_) scene_->endRoutinesOfInactive();
    if (!wasActive && activeInHierarchy_ && !scene_->loading()) scene_->awakeObject(*this);
}

void GameObject::refreshActive(bool parentActive) {
    bool was = activeInHierarchy_;
    // A child whose own flag is off stays inactive when its parent turns on: true && false.
    activeInHierarchy_ = !destroyed_ && activeSelf_ && parentActive;
    if (activeInHierarchy_) everActive_ = true;
    if (was != activeInHierarchy_) {
        scene_->retag(*this, activeInHierarchy_);
        for (auto& c : components_) scene_->componentChanged(*c);
    }
    for (GameObject* child : children_) child->refreshActive(activeInHierarchy_);
}

void GameObject::setParent(GameObject* parent) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read under the old parent; the setters below turn these into local values under the new one.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = parent;
    (parent_ ? parent_->children_ : scene_->roots_).push_back(this);
    ++scene_->orderVersion_;  // the subtree now comes last among its new siblings
    // Needed even though the setters follow: if the local values come out unchanged they return
    // early, and the pose cached under the old parent would stay.
    moved();
    setPosition(worldPos);
    setRotation(worldRot);
    hierarchyChanged();
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

void GameObject::setLocalPosition(Vec3 p) {
    if (p == localPosition_) return;  // the same: nothing moved
    localPosition_ = p;
    moved();
}

void GameObject::setLocalRotation(Quat q) {
    // Normalized before the comparison, so the same rotation given at another length does not
    // count as a move.
    q = q.normalized();
    if (q == localRotation_) return;
    localRotation_ = q;
    moved();
}

void GameObject::setLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    moved();
}

void GameObject::composePose() const {
    TUMBLE_CHECK(!parent_ || !parent_->poseStale_);
    if (parent_) {
        const Pose& p = parent_->world_;
        // With an unrotated parent at x = 1 and scale 2, local x = 3 lands at 1 + 2 * 3 = 7.
        world_.position = p.position + p.rotation * Vec3::scale(p.scale, localPosition_);
        world_.rotation = p.rotation * localRotation_;
        world_.scale = Vec3::scale(p.scale, localScale_);
    } else {
        world_ = {localPosition_, localRotation_, localScale_};
    }
    poseStale_ = false;
}

const GameObject::Pose& GameObject::worldPose() const {
    if (!poseStale_) return world_;
    if (!parent_ || !parent_->poseStale_) {
        composePose();
        return world_;
    }
    // The stale chain up to the first fresh ancestor, composed top down
    // without recursion (a hierarchy built by code has no depth limit).
    std::vector<const GameObject*> chain;
    for (const GameObject* o = this; o && o->poseStale_; o = o->parent_) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->composePose();
    return world_;
}

void GameObject::moved() {
    if (poseStale_) return;  // descendants of a stale object are stale already
    PhysicsWorld* physics = scene_->services().physics;
    // One thread, and nothing below moves objects: a shared stack will do.
    static std::vector<GameObject*> stack;
    stack.clear();
    stack.push_back(this);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->poseStale_) continue;
        o->poseStale_ = true;
        // Counts changes from fresh to stale, so several moves without a read between them add
        // one. That is enough because poseVersion() composes the pose before handing out a number.
        ++o->poseVersion_;
        if (o->physicsParts_ && physics) physics->objectMoved(*o);
        for (GameObject* child : o->children_) stack.push_back(child);
    }
}

Vec3 GameObject::transformPoint(Vec3 local) const {
    const Pose& w = worldPose();
    return w.position + w.rotation * Vec3::scale(w.scale, local);
}

Vec3 GameObject::parentPoint(Vec3 world) const {
    // World point into the parent's local space.
    if (!parent_) return world;
    // Undoes composePose in reverse order: offset, rotation, then scale. World x = 7 under a
    // parent at 1 with scale 2 gives (7 - 1) / 2 = 3. An axis scaled to zero has no inverse and
    // yields 0.
    Vec3 rel = parent_->rotation().inverse() * (world - parent_->position());
    Vec3 s = parent_->lossyScale();
    return {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

void GameObject::setPosition(Vec3 world) {
    Vec3 local = parentPoint(world);
    if (local == localPosition_) return;
    localPosition_ = local;
    moved();
}

void GameObject::setRotation(Quat world) {
    world = world.normalized();
    Quat local = parent_ ? (parent_->rotation().inverse() * world).normalized() : world;
    if (local == localRotation_) return;
    localRotation_ = local;
    moved();
}

void GameObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat turn = Quat::angleAxis(degrees, axis);
    // A half turn about the y axis through x = 1 takes an object from x = 3 to x = -1: the offset
    // 2 becomes -2.
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto owned = type.create();
    Component* c = owned.get();
    c->object_ = this;
    c->order_ = scene_->nextOrder_++;
    components_.push_back(std::move(owned));
    scene_->components_.push_back(c);
    ++scene_->componentsVersion_;
    // Comes last, so code run on awaking finds the component attached, numbered and in both lists.
    // The object owns it; the scene's list holds a bare pointer.
    if (activeInHierarchy_ && !scene_->loading()) scene_->awakeComponent(*c);
    return c;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    // Matches the exact type by the address of its TypeInfo; unlike the template, it does not
    // accept derived types.
    for (auto& c : components_)
        if (&c->type() == &type) return c.get();
    return nullptr;
}

bool GameObject::callOperation(std::string_view op) {
    bool found = false;
    // Index loop: an operation may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // A plain pointer stays good if an added component makes the vector reallocate, where a
        // reference to its element would not.
        Component* c = components_[i].get();
        auto it = c->type().operations.find(op);
        if (it == c->type().operations.end()) continue;
        found = true;
        it->second(*c);
        // The operation may have destroyed this object; its remaining components are then not
        // called.
        if (destroyed_) break;
    }
    return found;
}

}  // namespace tumble
