/*
 * Runs a scene: it owns the tree of objects, takes components through awake, start and destroy,
 * and advances the game one frame at a time. A frame runs the fixed steps with physics and
 * contacts, then updates, routines and tweens, delivering posted events after each stage, and last
 * frees destroyed objects and carries out a requested game switch or load. Destroying only marks
 * objects, so pointers held by code on the stack stay valid until that cleanup. Hook lists, tag
 * lists and routine slots are kept in step with the objects' active flags, so changes to those
 * flags must reach componentChanged(), retag() and endRoutinesOfInactive().
 */
#include "runtime/scene.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sstream>
#include <utility>

#include "runtime/lifetime.h"
#include "runtime/links.h"
#include "runtime/physics.h"
#include "runtime/text.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {
// Due-time comparisons forgive float noise in summed frame steps.
constexpr double kTimeSlack = 1e-6;
constexpr std::size_t kRecentLogLines = 40;

std::string formatVec(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g", v.x, v.y, v.z);
    return buf;
}
std::string formatColor(Color c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g %g", c.r, c.g, c.b, c.a);
    return buf;
}

using Clock = std::chrono::steady_clock;
// With timing off both stamps are the clock's zero point, so the result is 0.
double micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The name is taken by value because the coroutine frame keeps its own copy; a reference would
// dangle after the first suspension. The owner pointer holds because the scene ends the routine
// when the owner's object goes.
Routine delayedCall(Component* owner, std::string op, double delay) {
    co_await seconds(delay);
    auto it = owner->type().operations.find(op);
    if (it != owner->type().operations.end()) it->second(*owner);
}
}  // namespace

// The language calls this from inside its own catch block, so the bare throw below has a current
// exception to raise again and sort by type. It ends the process and does not return to the
// coroutine.
void Routine::promise_type::unhandled_exception() {
    // Game code raises nothing of its own; an escaping exception is a bug.
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumble: a routine threw: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tumble: a routine threw an unknown exception\n");
    }
    std::terminate();
}

// One started routine. The slot owns the coroutine frame through `handle`, which becomes empty
// once the routine has ended; the empty slot stays in the list until resumeRoutines() sweeps it
// out.
struct Scene::RoutineSlot {
    Routine::Handle handle;
    Component* owner = nullptr;
    GameObject* driven = nullptr;  // ends with this object too, when set
    // The frame that counts as the one it suspended in; it resumes only in a frame with a higher
    // index.
    std::int64_t suspendFrame = 0;
    // 0 means no time to wait for, just the next frame.
    double wakeTime = 0;
    bool running = false;
    // Set when the routine must end. If its step is on the stack at that moment, resumeSlot()
    // destroys the frame once the step returns.
    bool cancelled = false;

    bool live() const { return handle && !cancelled; }
};

bool GameManifest::contains(std::string_view scene) const {
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

namespace {
// Raised before use, so the first scene gets id 1.
std::uint64_t lastSceneId = 0;
}  // namespace

Scene::Scene(Services services) : services_(services), id_(++lastSceneId) {}

// Coroutine frames go first, while the components they point to still exist. Persistent roots are
// marked here too, unlike in unloadScene(), and freeDestroyed() then runs every onDestroy.
Scene::~Scene() {
    for (auto& slot : routines_)
        if (slot->handle) slot->handle.destroy();
    routines_.clear();
    for (GameObject* root : roots_) markDestroyed(root);
    freeDestroyed();
}

// --- objects ----------------------------------------------------------------

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* object = owned.get();
    objects_.push_back(std::move(owned));
    // The link to the parent is made before the active state is worked out. A root has nothing
    // above it to inherit from, so it is treated as if under an active parent.
    object->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(object);
    object->refreshActive(parent ? parent->activeInHierarchy_ : true);
    return object;
}

// Takes effect at once for hooks, tags and routines, but the memory stays until freeDestroyed().
// Null or an object already destroyed does nothing.
void Scene::destroy(GameObject* object) {
    if (markDestroyed(object)) endRoutinesOfInactive();
}

// Marks the whole subtree and returns whether anything was newly marked. It leaves routines alone,
// so that a caller marking many roots can end them all in one pass afterwards.
bool Scene::markDestroyed(GameObject* object) {
    if (!object || object->destroyed_) return false;
    std::vector<GameObject*> subtree;
    collect(object, subtree);
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
        retag(*o, false);
        // Must follow the clearing of the active flag above: that flag is what takes the component
        // off the hook lists.
        for (auto& c : o->components_) componentChanged(*c);
        if (selection_ == o) selection_ = nullptr;
    }
    // Only the top is queued; freeDestroyed() collects the subtree again from it.
    destroyed_.push_back(object);
    return true;
}

// Climbs to the root because unloadScene() looks at the flag on roots only, so the whole tree
// around the object is kept.
void Scene::keepAcrossLoads(GameObject* object) {
    while (object && object->parent_) object = object->parent_;
    if (object) object->persistent_ = true;
}

void Scene::collect(GameObject* object, std::vector<GameObject*>& out) const {
    // Depth first, parents before children, without recursion: a hierarchy
    // built by code has no depth limit.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        // Pushed in reverse so that the first child is popped first: children A, B go on as B, A
        // and come out as A, B.
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
}

std::vector<GameObject*> Scene::allObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* root : roots_)
        if (!root->destroyed_) collect(root, out);
    // A live root may still hold destroyed children that wait to be freed. Inactive objects stay
    // in the result.
    std::erase_if(out, [](GameObject* o) { return o->destroyed_; });
    return out;
}

std::vector<GameObject*> Scene::findAll(std::string_view path) const { return findAll(path, roots_); }

// Matches one path part per round. For "Level/Door" the first round keeps the roots named Level,
// the second their children named Door. Names need not be unique: all matches are returned, in
// scene order.
std::vector<GameObject*> Scene::findAll(std::string_view path, const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> level;
    std::size_t begin = 0;
    bool first = true;
    while (true) {
        std::size_t slash = path.find('/', begin);
        std::string_view part = path.substr(begin, slash == std::string_view::npos ? path.npos : slash - begin);
        std::vector<GameObject*> next;
        const auto consider = [&](const std::vector<GameObject*>& candidates) {
            for (GameObject* o : candidates)
                if (!o->destroyed_ && o->name_ == part) next.push_back(o);
        };
        if (first)
            consider(roots);
        else
            for (GameObject* o : level) consider(o->children_);
        level = std::move(next);
        first = false;
        // Ends after the last part, or as soon as a part matches nothing, in which case the result
        // is empty.
        if (slash == std::string_view::npos || level.empty()) break;
        begin = slash + 1;
    }
    return level;
}

GameObject* Scene::find(std::string_view path) const {
    auto all = findAll(path);
    return all.empty() ? nullptr : all.front();
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

std::vector<GameObject*> Scene::findWithTag(std::string_view tag) const {
    // retag() keeps untagged objects off the lists, so this one tag is answered by walking the
    // scene.
    if (tag == kUntagged) {
        std::vector<GameObject*> out;
        for (GameObject* o : allObjects())
            if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
        return out;
    }
    auto it = tagged_.find(std::string(tag));  // a tag is short: no allocation
    if (it == tagged_.end()) return {};
    TagList& list = it->second;
    // Must come first: the ordering below follows the pointers in the list and relies on `joined`
    // counting real entries at its tail.
    if (list.holes) closeHoles(list);
    // Sorts everything when the scene order has changed or more than an eighth of the list is new.
    // With 16 items, 2 joined give 16 > 16, which is false, so they are inserted singly; 3 give 24
    // > 16 and the list is sorted.
    if (list.orderVersion != orderVersion_ || list.joined * 8 > list.items.size()) {
        putInOrder(list);
    } else if (list.joined) {
        // A few joined: each goes to its place, found by halving.
        auto end = list.items.end() - static_cast<std::ptrdiff_t>(list.joined);
        for (auto next = end; next != list.items.end(); ++next) {
            // The part before `end` is sorted, the rest is not. For A C D | B the search finds C,
            // and the rotation turns C D B into B C D, giving A B C D. Nothing reallocates, so the
            // iterators stay valid.
            auto at = std::upper_bound(list.items.begin(), end, *next,
                                       [this](const GameObject* a, const GameObject* b) { return before(a, b); });
            std::rotate(at, next, next + 1);
            ++end;
        }
        // The slots must match the positions again, because retag() uses them to find the entry to
        // blank out.
        for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->tagSlot_ = i;
        list.joined = 0;
    }
    // The caller gets a copy, so it may destroy or deactivate the objects while walking it.
    return list.items;
}

// Strict scene order, parents before children. The two chains are followed from the root until
// they part; the objects at that point share a parent, whose child list decides. For Root/A/C and
// Root/B that compares A with B.
bool Scene::before(const GameObject* a, const GameObject* b) const {
    if (a == b) return false;
    std::vector<const GameObject*> up, down;  // a's and b's chains, each from the root
    for (const GameObject* o = a; o; o = o->parent_) up.push_back(o);
    for (const GameObject* o = b; o; o = o->parent_) down.push_back(o);
    std::reverse(up.begin(), up.end());
    std::reverse(down.begin(), down.end());
    std::size_t i = 0;
    while (i < up.size() && i < down.size() && up[i] == down[i]) ++i;
    if (i == up.size()) return true;     // a is an ancestor of b
    if (i == down.size()) return false;  // b is an ancestor of a
    // When even the first entries differ, the two lie under different roots, so the root list
    // decides.
    const auto& siblings = i ? up[i - 1]->children_ : roots_;
    for (const GameObject* o : siblings) {
        if (o == up[i]) return true;
        if (o == down[i]) return false;
    }
    return false;
}

void Scene::closeHoles(TagList& list) {
    // Counted before the holes are erased, since afterwards the start of the joined tail is lost.
    // In A, hole, C, D, hole with 2 joined, the tail is D and a hole, so 1 joined remains in A, C,
    // D.
    list.joined = static_cast<std::size_t>(std::count_if(
        list.items.end() - static_cast<std::ptrdiff_t>(list.joined), list.items.end(), [](GameObject* o) { return o; }));
    std::erase(list.items, nullptr);
    for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->tagSlot_ = i;
    list.holes = 0;
}

void Scene::retag(GameObject& o, bool on) {
    on = on && o.tag_ != kUntagged;
    auto* list = static_cast<TagList*>(o.tagList_);
    // An object's list pointer says whether it is listed, so repeated calls with the same state do
    // nothing.
    if (on == (list != nullptr)) return;
    if (list) {
        // A level switched off leaves many at once: holes, closed in one pass.
        list->items[o.tagSlot_] = nullptr;
        o.tagList_ = nullptr;
        // Compacts once more than half the entries are holes: in a list of 10 the fifth hole gives
        // 10 > 10, which is false, and the sixth triggers it.
        if (++list->holes * 2 > list->items.size()) closeHoles(*list);
        return;
    }
    list = &tagged_[o.tag_];
    o.tagList_ = list;
    o.tagSlot_ = list->items.size();
    list->items.push_back(&o);
    // New entries form an unsorted tail of this length, which the next findWithTag() puts in
    // place.
    ++list->joined;
}

void Scene::putInOrder(TagList& list) const {
    // Scene order is the order of the objects' paths of places among their
    // siblings, from the root down. Each parent's children are numbered once.
    std::unordered_map<const GameObject*, std::uint32_t> place;
    const auto placeOf = [&](const GameObject* o) {
        auto found = place.find(o);
        if (found != place.end()) return found->second;
        const auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
        // Numbers all the siblings at once, so objects sharing a parent don't each search its
        // child list.
        for (std::size_t i = 0; i < siblings.size(); ++i) place.emplace(siblings[i], static_cast<std::uint32_t>(i));
        return place.at(o);
    };
    std::vector<std::pair<std::vector<std::uint32_t>, GameObject*>> keyed;
    keyed.reserve(list.items.size());
    for (GameObject* o : list.items) {
        std::vector<std::uint32_t> path;
        for (const GameObject* a = o; a; a = a->parent_) path.push_back(placeOf(a));
        std::reverse(path.begin(), path.end());
        keyed.emplace_back(std::move(path), o);
    }
    // Paths compare place by place, and a prefix sorts first: {0} comes before {0, 2}, which comes
    // before {1}. So a parent precedes its children.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        list.items[i] = keyed[i].second;
        list.items[i]->tagSlot_ = i;
    }
    list.joined = 0;
    list.orderVersion = orderVersion_;
}

// --- lifecycle --------------------------------------------------------------

void Scene::awakeComponent(Component& c) {
    if (c.awoken_) return;
    // Set before the hook runs, so a walk that reaches this component again does not awake it
    // twice. Queuing it first also makes it start ahead of components that its own awake() brings
    // in.
    c.awoken_ = true;
    pendingStart_.push_back(&c);
    c.awake();
}

void Scene::awakeObject(GameObject& object) {
    // Parents first, then children, each in component order. An awake hook
    // may deactivate things; only what is still active awakes.
    if (!object.activeInHierarchy_) return;
    // Walks by index, because an awake hook may add components and move the array.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy_) return;
        awakeComponent(*object.components_[i]);
    }
    // A copy, since the hooks below may change the child list.
    auto children = object.children_;
    for (GameObject* child : children) awakeObject(*child);
}

void Scene::beginLoad() { loading_ = true; }

void Scene::endLoad() {
    loading_ = false;
    // Awaking waits until the builder is done, so hooks find the whole scene in place. Persistent
    // objects are walked as well, but their awoken components are skipped.
    for (GameObject* root : std::vector<GameObject*>(roots_)) awakeObject(*root);
}

void Scene::runPendingStarts() {
    if (pendingStart_.empty()) return;
    // start() may awake further components; they wait for the next pass.
    auto batch = std::move(pendingStart_);
    // A moved-from vector has no guaranteed content, so it is emptied before start() hooks can add
    // to it.
    pendingStart_.clear();
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (c->object_->destroyed_) continue;
        // Goes back into the queue and is tried again in each later pass, until it is active and
        // enabled or is freed.
        if (!c->isActiveAndEnabled()) {
            pendingStart_.push_back(c);
            continue;
        }
        // Set before componentChanged(), which lists only started components. The component is
        // thus on its hook lists before start() runs, and start() may take it off again.
        c->started_ = true;
        componentChanged(*c);
        c->start();
    }
}

// Frees everything destroyed so far with one pass over each list, so that
// a scene change or a failed load costs time in proportion to the scene.
void Scene::freeDestroyed() {
    // A component's onDestroy may destroy more; those go in the next round.
    while (!destroyed_.empty()) {
        std::vector<GameObject*> doomed;
        // The queue is swapped out first, so what an onDestroy destroys collects in a fresh one
        // for the next round.
        for (GameObject* top : std::exchange(destroyed_, {})) collect(top, doomed);
        // An object destroyed before its ancestor was is listed twice.
        std::erase_if(doomed, [](GameObject* o) { return std::exchange(o->freeing_, true); });
        // Reversed, the list has every child before its parent: components
        // never see a dead parent.
        std::vector<const Component*> gone;
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            GameObject* object = *it;
            TUMBLE_CHECK(object->destroyed_ && !object->activeInHierarchy_);
            for (auto& c : object->components_) {
                c->onDestroy();
                removePauseListeners(*c);
                gone.push_back(c.get());
            }
            if (services_.tweens) services_.tweens->forget(*object);
            if (selection_ == object) selection_ = nullptr;
        }
        // Events are only heard at the scene's delivery points, none of them in an onDestroy.
        events_.forget(std::move(gone));
        const auto freeing = [](const GameObject* o) { return o->freeing_; };
        std::vector<GameObject*> parents;
        bool fromRoots = false;
        for (GameObject* o : doomed) {
            // Only surviving parents need their child lists pruned; a parent that is being freed
            // takes its list with it.
            if (!o->parent_) fromRoots = true;
            else if (!o->parent_->freeing_) parents.push_back(o->parent_);
        }
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        for (GameObject* p : parents) std::erase_if(p->children_, freeing);
        if (fromRoots) std::erase_if(roots_, freeing);
        if (std::erase_if(components_, [](Component* c) { return c->object_->freeing_; })) ++componentsVersion_;
        std::erase_if(pendingStart_, [](Component* c) { return c->object_->freeing_; });
        // A coroutine frame cannot be destroyed while its own step is on the stack, so a running
        // slot is left in the list.
        std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) {
            if (!s->owner->object_->freeing_) return false;
            if (s->handle && !s->running) s->handle.destroy();
            return !s->running;
        });
        // Must stay last in the round: the sweeps above reach the `freeing_` flag through the
        // objects that this line deletes.
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->freeing_; });
    }
}

// --- loading ----------------------------------------------------------------

void Scene::setGame(GameManifest manifest, SceneBuilder* builder) {
    manifest_ = std::move(manifest);
    builder_ = builder;
}

// Marks all roots except persistent ones before ending routines and freeing, so each of those
// steps runs once for the whole scene.
void Scene::unloadScene() {
    for (GameObject* root : roots_)
        if (!root->persistent_) markDestroyed(root);
    endRoutinesOfInactive();
    freeDestroyed();
    selection_ = nullptr;
    // What the old scene said and kept goes with it.
    events_.clear();
    state_.clear();
}

void Scene::deliverEvents() {
    events_.deliver([this] {
        log("game events: more than " + std::to_string(EventBus::kMaxRound) +
            " in one delivery (a listener that posts what it hears?); the rest are dropped");
    });
}

bool Scene::loadNow(const std::string& sceneName, std::string& error) {
    if (gameCodeDepth_ > 0) {
        // The objects whose code is on the stack would be freed under it.
        error = "loadNow('" + sceneName +
                "') refused while game code runs (a hook, routine, contact, tween or button press): use "
                "requestLoad('" + sceneName + "'), which loads at the end of the frame";
        log(error);
        return false;
    }
    return load(sceneName, error);
}

bool Scene::load(const std::string& sceneName, std::string& error) {
    GameCode running(*this);
    // Both refusals come before unloadScene(), so a wrong name or a missing builder leaves the
    // present scene as it was.
    if (!manifest_.contains(sceneName)) {
        error = "unknown scene '" + sceneName + "' (game '" + manifest_.game + "' has no such scene)";
        return false;
    }
    if (!builder_) {
        error = "no scene builder";
        return false;
    }
    unloadScene();
    beginLoad();
    bool ok = builder_->build(*this, sceneName, error);
    if (!ok) {
        // No partial scene: drop whatever the builder made.
        loading_ = false;
        unloadScene();
        return false;
    }
    // Set before endLoad(), so that awake hooks already see the new name.
    sceneName_ = sceneName;
    endLoad();
    trace("scene", sceneName);
    deliverEvents();  // what awake() said
    return true;
}

// Only notes the name; frame() loads it at its end. A later request in the same frame replaces an
// earlier one.
void Scene::requestLoad(const std::string& sceneName) {
    if (!manifest_.contains(sceneName)) {
        log("scene '" + sceneName + "' is not in this game's scene list; staying in '" + sceneName_ + "'");
        return;
    }
    pendingLoad_ = sceneName;
}

void Scene::requestLoad(int index) {
    // Indexes count from 0, so a game with 3 scenes takes 0 to 2. The negative test comes first
    // because the cast below would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(manifest_.scenes.size())) {
        log("scene index " + std::to_string(index) + " is not in this game's scene list");
        return;
    }
    pendingLoad_ = manifest_.scenes[static_cast<std::size_t>(index)];
}

// --- frame loop -------------------------------------------------------------

void Scene::requestGame(const std::string& game) { requestGame(game, {}); }

// Checks the game now, so a bad name is refused at once and an earlier request stands; the switch
// itself waits for the end of the frame.
void Scene::requestGame(const std::string& game, const std::string& sceneName) {
    GameManifest manifest;
    std::string error;
    if (!catalog_ || !catalog_->manifest(game, manifest, error) || manifest.scenes.empty()) {
        log("game switch refused: no game '" + game + "'" + (error.empty() ? "" : " (" + error + ")"));
        return;
    }
    if (!sceneName.empty() && !manifest.contains(sceneName))
        log("game '" + game + "' has no scene '" + sceneName + "'; its first scene loads");
    pendingGame_ = game;
    // An empty name stands for the game's first scene.
    pendingGameScene_ = manifest.contains(sceneName) ? sceneName : std::string();
}

void Scene::setPaused(bool paused) {
    // Listeners hear changes only, not repeated calls. A frame that is already under way runs to
    // its end, since frame() looks at the flag on entry.
    if (paused == paused_) return;
    paused_ = paused;
    trace("pause", paused ? "on" : "off");
    // A listener may remove listeners (its object is hidden, not freed), so walk a copy.
    auto listeners = pauseListeners_;
    for (auto& [owner, listener] : listeners) listener(paused);
}

void Scene::addPauseListener(Component& owner, std::function<void(bool)> listener) {
    pauseListeners_.emplace_back(&owner, std::move(listener));
}

void Scene::removePauseListeners(Component& owner) {
    std::erase_if(pauseListeners_, [&](const auto& l) { return l.first == &owner; });
}

void Scene::playMusic(const AudioClip& clip) {
    // Asking for the clip that is already playing lets it go on instead of starting it over.
    if (clip.name.empty() || clip.name == music_) return;
    music_ = clip.name;
    trace("music", clip.name);
    if (services_.audio) services_.audio->loop(clip);
}

void Scene::stopMusic() {
    if (music_.empty()) return;
    music_.clear();
    trace("music", "stop");
    if (services_.audio) services_.audio->stopLoop();
}

void Scene::setInput(const FrameInput& input) {
    input_ = input.forGame();
    // Lets frame() latch this input once; without the flag a frame given no new input would feed
    // the same key presses to the fixed steps again.
    inputFresh_ = true;
}

// Advances the game by one frame. The order of the stages is part of the rules: fixed steps,
// starts, updates, routines, tweens, cleanup, then a game switch and load.
void Scene::frame(float dt) {
    if (inFrame_) {
        log("frame() refused inside a frame: a hook or routine that wants to wait uses co_await nextFrame()");
        return;
    }
    if (paused_) {
        pausedFrame(dt);
        return;
    }
    GameCode running(*this);
    const auto stamp = [this] { return timing_ ? Clock::now() : Clock::time_point{}; };
    auto t0 = stamp();
    stats_ = {};
    inFrame_ = true;
    // A negative step becomes 0, and the upper limit bounds how many fixed steps a long stall can
    // cause.
    dt = std::clamp(dt, 0.0f, kMaxFrameStep);
    deltaTime_ = dt;
    time_ += dt;
    drawTime_ += dt;

    // Latched before the fixed steps. In a frame too short for any step the key edges stay until
    // the next step, which clears them.
    if (std::exchange(inputFresh_, false)) fixedInput_.latch(input_);

    // Fixed steps.
    accumulator_ += dt;
    // Time left over is carried to the next frame: if the step were 0.02, a frame of 0.05 would
    // run two and keep 0.01. The small allowance stops rounding from putting off a step that is
    // due.
    while (accumulator_ + 1e-9 >= kFixedStep) {
        accumulator_ -= kFixedStep;
        ++stats_.fixedSteps;
        inFixedStep_ = true;
        auto a = stamp();
        // Runs in each step, so that components awoken in the step before are started before the
        // hooks run.
        runPendingStarts();
        PhysicsWorld* physics = services_.physics;
        if (physics) {
            physics->overlaps(overlaps_);
            // Contacts that exist before the step, such as those of objects just placed, are
            // entered before fixedUpdate() runs.
            contacts_.enterNew(*this, overlaps_);
        }
        runHook(fixedList_, &Component::fixedUpdate);
        auto b = stamp();
        if (physics) {
            physics->step(kFixedStep);
            physics->overlaps(overlaps_);
            contacts_.afterStep(*this, overlaps_);
        }
        deliverEvents();
        auto c = stamp();
        inFixedStep_ = false;
        fixedInput_.clearEdges();  // seen once, by this step
        stats_.fixedUpdate += micros(a, b);
        stats_.physics += micros(b, c);
    }

    // Updates.
    auto t1 = stamp();
    // Needed again here, because a frame may have no fixed step at all, and the last step may have
    // awoken more.
    runPendingStarts();
    runHook(updateList_, &Component::update);
    deliverEvents();
    auto t2 = stamp();
    resumeRoutines();
    deliverEvents();
    auto t3 = stamp();
    if (services_.tweens) services_.tweens->advance(*this, dt);
    deliverEvents();
    auto t4 = stamp();

    // A line drawn with duration 0 lasts until exactly the present time, so it survives this
    // cleanup and goes in the next frame that moves time on.
    std::erase_if(debugLines_, [this](const DebugLine& l) { return l.until < time_; });
    freeDestroyed();
    // Comes before the load block, which it feeds through `pendingLoad_`; a scene requested in the
    // same frame is replaced by the new game's.
    if (!pendingGame_.empty()) {
        std::string game = std::exchange(pendingGame_, {});
        std::string first = std::exchange(pendingGameScene_, {});
        GameManifest manifest;
        std::string error;
        if (catalog_ && catalog_->manifest(game, manifest, error) && !manifest.scenes.empty()) {
            setGame(std::move(manifest), builder_);
            // Reads the member, as the local manifest has just been moved from.
            pendingLoad_ = first.empty() ? manifest_.scenes.front() : first;
        }
    }
    if (!pendingLoad_.empty()) {
        std::string next = std::exchange(pendingLoad_, {});
        std::string error;
        // The frame's game code is done: nothing of the old scene is on the stack.
        --gameCodeDepth_;
        if (!load(next, error)) log("scene load failed: " + error);
        // Restores the count that `running` will take back when the frame returns.
        ++gameCodeDepth_;
    }
    auto t5 = stamp();
    stats_.update = micros(t1, t2);
    stats_.routines = micros(t2, t3);
    stats_.tweens = micros(t3, t4);
    stats_.cleanup = micros(t4, t5);
    stats_.total = micros(t0, t5);
    // Still set during the load above, so routines started by awake() count as suspended in this
    // frame and resume in the next at the earliest.
    inFrame_ = false;
    ++frameIndex_;
}

// Game time and the fixed-step remainder stand still, so waiting routines do not come due. Freeing
// and requested loads also wait for the first frame that is not paused.
void Scene::pausedFrame(float dt) {
    // Nothing of the game moves; the frame count goes on (the trace names
    // frames), and so does the drawing clock.
    GameCode running(*this);
    stats_ = {};
    inFrame_ = true;
    drawTime_ += std::clamp(dt, 0.0f, kMaxFrameStep);
    // A key pressed on the pause panel is the panel's: the game's next fixed step never sees it.
    inputFresh_ = false;
    // Gathered first, because an update may change the hook list while it is being walked.
    std::vector<Component*> awake;
    for (Component* c : updateList_.items)
        if (c->type().runsWhilePaused) awake.push_back(c);
    for (Component* c : awake)
        // An earlier one may have switched it off, or resumed the game.
        if (paused_ && c->onUpdateList_) c->update();
    deliverEvents();
    inFrame_ = false;
    ++frameIndex_;
}

// --- hook lists -------------------------------------------------------------

void Scene::place(HookList& list, Component& c, bool& onList, bool belongs) {
    if (onList == belongs) return;
    onList = belongs;
    // The list is sorted by `order_`, so a component switched off and on again returns to its old
    // place in the calling order.
    auto at = std::lower_bound(list.items.begin(), list.items.end(), c.order_,
                               [](const Component* x, std::uint64_t order) { return x->order_ < order; });
    // The component's flag and the list must agree: an entry to add is absent, an entry to remove
    // is present.
    TUMBLE_CHECK(belongs == (at == list.items.end() || *at != &c));
    if (belongs)
        list.items.insert(at, &c);
    else
        list.items.erase(at);
    // Tells a runHook() walk in progress that its index may no longer fit.
    ++list.version;
}

// Call after any change to started, enabled or active state. Types that don't override a hook stay
// off its list.
void Scene::componentChanged(Component& c) {
    bool runs = c.started_ && c.enabled_ && c.object_->activeInHierarchy_;
    const TypeInfo& type = c.type();
    if (type.updates) place(updateList_, c, c.onUpdateList_, runs);
    if (type.fixedUpdates) place(fixedList_, c, c.onFixedList_, runs);
    c.flagsChanged();
}

void Scene::runHook(HookList& list, void (Component::*hook)()) {
    // A hook may switch components on or off, or start new ones: after any
    // change the walk goes on with the first listed component after the
    // one just called, as a walk of the whole scene checking flags would.
    std::size_t i = 0;
    while (i < list.items.size()) {
        Component* c = list.items[i];
        std::uint64_t version = list.version;
        (c->*hook)();
        if (list.version == version) {
            ++i;
            continue;
        }
        // The component is still in memory even if its hook destroyed it. With orders 3, 5, 9, if
        // 5 removes itself the walk goes on at 9; a 7 added by that hook is called in this walk, a
        // 4 is not.
        std::uint64_t done = c->order_;
        i = static_cast<std::size_t>(
            std::upper_bound(list.items.begin(), list.items.end(), done,
                             [](std::uint64_t order, const Component* x) { return order < x->order_; }) -
            list.items.begin());
    }
}

// --- routines ---------------------------------------------------------------

void Scene::resumeSlot(RoutineSlot& slot) {
    TUMBLE_CHECK(!slot.running && slot.live());
    GameCode running(*this);  // a first step may run between frames
    // While this is set, endRoutinesOfInactive() only marks the slot instead of destroying the
    // frame under its own step.
    slot.running = true;
    slot.handle.resume();
    slot.running = false;
    // A finished coroutine stays suspended at its end, because of the promise's final suspend, so
    // its frame must be destroyed by hand.
    if (slot.cancelled || slot.handle.done()) {
        slot.handle.destroy();
        slot.handle = {};
        return;
    }
    const RoutineWait& wait = slot.handle.promise().wait;
    // Between frames (a button press, start-up) the coming frame may resume it.
    slot.suspendFrame = inFrame_ ? frameIndex_ : frameIndex_ - 1;
    slot.wakeTime = wait.kind == RoutineWait::Kind::Seconds ? time_ + wait.seconds : 0;
}

void Scene::startRoutine(Component& owner, Routine routine, GameObject* driven) {
    // Takes ownership of the routine. On each refusal here the parameter is still its owner and
    // destroys the frame on return, without a single step having run.
    if (routine.empty()) return;
    if (!owner.object_->activeInHierarchy_) {
        log("routine not started: '" + owner.object_->path() + "' is inactive (activate the object first)");
        return;
    }
    if (driven && !driven->activeInHierarchy_) {
        log("routine not started: the object it drives, '" + driven->path() + "', is inactive");
        return;
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->handle = routine.release();
    slot->owner = &owner;
    slot->driven = driven;
    // The list holds pointers to slots, so this one stays put even if the first step starts more
    // routines and the list grows.
    RoutineSlot* raw = slot.get();
    routines_.push_back(std::move(slot));
    resumeSlot(*raw);
}

void Scene::invoke(Component& owner, std::string_view op, double delay) {
    // Checked now so that a wrong name is logged at the call; delayedCall() looks it up again when
    // the delay is over.
    if (!owner.type().hasOperation(op)) {
        log("invoke: " + owner.type().name + " has no operation '" + std::string(op) + "'");
        return;
    }
    startRoutine(owner, delayedCall(&owner, std::string(op), delay));
}

// Empties slots but does not erase them: it can run from a routine's own step, while
// resumeRoutines() is walking the list by index.
void Scene::endRoutinesOfInactive() {
    for (auto& slot : routines_) {
        if (!slot->live()) continue;
        bool goes = !slot->owner->object_->activeInHierarchy_ || (slot->driven && !slot->driven->activeInHierarchy_);
        if (!goes) continue;
        slot->cancelled = true;
        if (!slot->running) {
            slot->handle.destroy();
            slot->handle = {};
        }
    }
}

void Scene::resumeRoutines() {
    // Routines started during this pass suspend in this frame and are skipped.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& slot = *routines_[i];
        if (!slot.live() || slot.running || slot.suspendFrame >= frameIndex_) continue;
        // With a wake time of 2, a clock at 1.9999995 already counts as due, so noise in the
        // summed steps doesn't cost an extra frame.
        if (slot.wakeTime > 0 && time_ + kTimeSlack < slot.wakeTime) continue;
        resumeSlot(slot);
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) { return !s->handle && !s->running; });
}

std::size_t Scene::runningRoutines() const {
    // Counts suspended routines as well as one whose step is on the stack.
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return s->live(); }));
}

// --- contacts, presses, output ----------------------------------------------

void Scene::dispatchTrigger(Collider& self, Collider& other, TriggerPhase phase) {
    GameObject& object = self.gameObject();
    if (!object.activeInHierarchy_) return;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        switch (phase) {
            case TriggerPhase::Enter: c.onTriggerEnter(other); break;
            case TriggerPhase::Stay: c.onTriggerStay(other); break;
            case TriggerPhase::Exit: c.onTriggerExit(other); break;
        }
        // A hook may have deactivated or destroyed the object; its remaining components then hear
        // nothing of this contact.
        if (!object.activeInHierarchy_) break;
    }
}

// Returns whether an active, interactable button took the press, which is also true for a button
// with no operation to call.
bool Scene::press(GameObject& object) {
    GameCode running(*this);
    // A press between frames, right after a scene load, must find the
    // scene's components started, as the first frame would have them.
    if (!inFrame_ && !loading_) runPendingStarts();
    auto* button = object.getComponent<Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return false;
    selection_ = &object;
    if (!button->target || button->operation.empty()) return true;
    if (!button->target->callOperation(button->operation))
        log("button '" + object.path() + "': no component of '" + button->target->path() + "' has operation '" +
            button->operation + "'");
    // Inside a frame the posted events wait for the frame's next delivery point.
    if (!inFrame_) deliverEvents();
    return true;
}

void Scene::trace(std::string_view kind, std::string_view text) {
    if (!services_.trace) return;
    // One event a line: names and texts from files may hold line breaks.
    bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 and count as a
        // control character, but as unsigned it is 195.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (plain)
        services_.trace->event(frameIndex_, kind, text);
    else
        services_.trace->event(frameIndex_, kind, oneLine(text));
}

void Scene::log(std::string_view text) {
    recentLog_.push_back(oneLine(text));
    if (recentLog_.size() > kRecentLogLines) recentLog_.pop_front();
    trace("log", text);
}

void Scene::drawRay(Vec3 start, Vec3 direction, Color color, float duration) {
    // The direction is an offset, not an end point: from 1 0 0 with direction 0 2 0 the line ends
    // at 1 2 0.
    debugLines_.push_back({start, start + direction, color, time_ + duration});
    trace("ray", formatVec(start) + " " + formatVec(direction) + " " + formatColor(color) + " " +
                     std::to_string(duration));
}

void Scene::drawLine(Vec3 start, Vec3 end, Color color, float duration) {
    debugLines_.push_back({start, end, color, time_ + duration});
    trace("line", formatVec(start) + " " + formatVec(end) + " " + formatColor(color) + " " +
                      std::to_string(duration));
}

void Scene::playSound(const AudioClip& clip) {
    // With sound off the clip is not traced either.
    if (clip.name.empty() || !soundOn_) return;
    trace("sound", clip.name);
    if (services_.audio) services_.audio->play(clip);
}

void Scene::openLink(const std::string& url) {
    if (!isOpenableLink(url)) {
        log("link refused (only http, https and mailto links and the game's own pages open): " + url);
        return;
    }
    trace("link", url);
    if (services_.links) services_.links->open(url);
}

void Scene::showInterstitial() {
    trace("ad", "interstitial");
    log("interstitial advert requested");
    if (!services_.adverts) return;
    // Given the game clock, which stands still while the scene is paused.
    AdvertVerdict v = services_.adverts->showInterstitial(time_);
    trace("ad", v.shown ? std::string("shown") : "skipped (" + v.reason + ")");
}

}  // namespace tumble
