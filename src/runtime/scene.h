#pragma once
// The running scene: it owns every scene object, runs the frame loop and the
// routines, dispatches trigger contacts and button presses, and reaches the
// services. One Scene lives for the whole run; loading a scene by name
// replaces its objects (except those kept across loads) at the end of a frame.
//
// One frame, in this order:
//   1. input for the frame is latched (setInput, before frame()); its edges
//      also join those waiting for the next fixed step;
//   2. fixed steps of 0.02 s while the accumulator lasts: Enter for pairs
//      that poses set since the last step formed, fixedUpdate hooks, then
//      physics (bodies move), then the step's trigger contacts (the rules
//      are in runtime/contacts.h);
//   3. update hooks;
//   4. routines and delayed calls that are due resume;
//   5. tweens advance;
//   6. destroyed objects are freed; a requested scene load happens.
// Pending start() calls run before each of phases 2 and 3. Game events
// (runtime/events.h) posted in a phase are delivered at its end: after each
// fixed step, and after phases 3, 4 and 5. The frame step is clamped to 1/3 s.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "runtime/contacts.h"
#include "runtime/events.h"
#include "runtime/game_state.h"
#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/services.h"

namespace tumble {

class Button;

// The scene lists of each game; index 0 is the scene a game starts with.
struct GameManifest {
    std::string game;
    std::vector<std::string> scenes;
    bool contains(std::string_view scene) const;
};

// The games a run can switch to (the manifest file in platform/ and app/).
class GameCatalog {
public:
    virtual ~GameCatalog() = default;
    virtual std::vector<std::string> games() const = 0;
    virtual bool manifest(const std::string& game, GameManifest& out, std::string& error) const = 0;
};

// Builds a scene's objects by name (the JSON loader in platform/). On failure
// it returns false with one message and leaves no object behind.
class SceneBuilder {
public:
    virtual ~SceneBuilder() = default;
    virtual bool build(Scene& scene, const std::string& sceneName, std::string& error) = 0;
};

// Time spent in each phase of the last frame, in microseconds.
struct FrameStats {
    int fixedSteps = 0;
    double fixedUpdate = 0, physics = 0, update = 0, routines = 0, tweens = 0, cleanup = 0, total = 0;
};

// A debug ray or line kept for the overlay until its time runs out.
struct DebugLine {
    Vec3 start, end;
    Color color;
    double until = 0;
};

class Scene {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFrameStep = 1.0f / 3.0f;

    explicit Scene(Services services = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const Services& services() const { return services_; }

    // --- objects -----------------------------------------------------------
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Takes the object and its descendants out of every query and hook now;
    // frees them at the end of the frame.
    void destroy(GameObject* object);
    // The root object survives scene loads.
    void keepAcrossLoads(GameObject* object);
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Every object whose path from the root is `path`.
    std::vector<GameObject*> findAll(std::string_view path) const;
    // The same, among the given roots only (a loader resolving its own file's references).
    static std::vector<GameObject*> findAll(std::string_view path, const std::vector<GameObject*>& roots);
    GameObject* find(std::string_view path) const;
    // All objects active in the hierarchy with exactly this tag, in scene
    // order. Kept as tags, activity and places change, so a query costs what
    // it returns (but for "Untagged", which is every object's at first).
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    // First component of the type on an object active in the hierarchy, in scene order.
    template <class T> T* findFirst() const {
        // Game code asks every frame: the components of the type are kept
        // per type until the scene's list of components changes, so a query
        // walks those instead of casting every component.
        struct Found {
            std::uint64_t scene = 0, version = 0;
            std::vector<T*> items;
        };
        static Found found;
        if (found.scene != id_ || found.version != componentsVersion_) {
            found.items.clear();
            // A level's components come in runs of one kind (its kill
            // volumes' colliders, its tiles' looks): a cast is asked once a run.
            const std::type_info* kind = nullptr;
            bool isT = false;
            for (Component* c : components_) {
                const std::type_info& k = typeid(*c);
                if (&k != kind) {
                    kind = &k;
                    isT = dynamic_cast<T*>(c) != nullptr;
                }
                if (isT) found.items.push_back(static_cast<T*>(c));
            }
            found.scene = id_;
            found.version = componentsVersion_;
        }
        for (T* t : found.items)
            if (t->gameObject().activeInHierarchy()) return t;
        return nullptr;
    }
    // Every live object in scene order (depth first from each root).
    std::vector<GameObject*> allObjects() const;

    // --- loading -----------------------------------------------------------
    // While loading, activation and new components do not awake; endLoad()
    // then awakes every component on an active object, in scene order,
    // before any of them starts.
    void beginLoad();
    void endLoad();
    bool loading() const { return loading_; }
    void setGame(GameManifest manifest, SceneBuilder* builder);
    const GameManifest& game() const { return manifest_; }
    const std::string& name() const { return sceneName_; }
    void setName(std::string name) { sceneName_ = std::move(name); }
    // Loads a scene of the manifest now (start-up); false with a message on
    // failure. Refused while game code runs: that uses requestLoad.
    bool loadNow(const std::string& sceneName, std::string& error);
    // Asks for a load at the end of this frame. A name the manifest lacks logs a line and is ignored.
    void requestLoad(const std::string& sceneName);
    void requestLoad(int index);

    // Switching games (the first screen that reaches every game): at the end
    // of this frame the game's manifest replaces the current one and its
    // scene at index 0 loads. An unknown game logs a line and is ignored.
    void setCatalog(const GameCatalog* catalog) { catalog_ = catalog; }
    const GameCatalog* catalog() const { return catalog_; }
    void requestGame(const std::string& game);
    // The same, loading the game's scene `sceneName` instead of its first
    // (the first when the game's list lacks it, with a log line).
    void requestGame(const std::string& game, const std::string& sceneName);
    // The looks the games declared for their shapes, for the renderer (may be
    // none: every shape plain). The table outlives the scene.
    void setLooks(const LookTable* looks) { looks_ = looks; }
    const LookTable* looks() const { return looks_; }
    // The player asked to leave; the driver ends the run after this frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- pause -------------------------------------------------------------
    // While paused (the player paused, the window lost focus or went to the
    // background) a frame runs nothing of the game: no game time, fixed
    // steps, routines or tweens, and only the update hooks of types that
    // run while paused (the pause panel's); so a roll or a fall goes on
    // where it stopped. Input edges of paused frames never reach a fixed
    // step. Listeners hear each change (a component shows its panel); a
    // component's listener goes with it.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void addPauseListener(Component& owner, std::function<void(bool)> listener);
    void removePauseListeners(Component& owner);

    // --- frame loop --------------------------------------------------------
    // The input of the next frame (the last call before frame() counts).
    // Presses that belong to buttons are taken out here.
    void setInput(const FrameInput& input);
    // In update() and elsewhere: this frame's input. Inside a fixed step: the
    // held state with every edge since the last fixed step that ran (see
    // runtime/input.h), so no edge is lost or seen by two fixed steps.
    const FrameInput& input() const { return inFixedStep_ ? fixedInput_ : input_; }
    // The screen in pixels, for sizes relative to it (a swipe's dead zone).
    // Headless runs keep the notional portrait phone screen kHeadlessScreen.
    static constexpr Vec2 kHeadlessScreen{1080, 1920};
    void setScreenSize(Vec2 pixels) { screenSize_ = pixels; }
    Vec2 screenSize() const { return screenSize_; }
    void frame(float dt);
    // The frame being run (0 for the first); events before it count as frame 0.
    std::int64_t frameIndex() const { return frameIndex_; }
    // Seconds since the first frame began, at the start of this frame.
    double time() const { return time_; }
    // The same, counting paused frames too: the clock of what is drawn over
    // a paused game (a panel's fade), which game time would hold still.
    double drawTime() const { return drawTime_; }
    // This frame's step, or the fixed step inside fixed steps.
    float deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
    float fixedStep() const { return kFixedStep; }
    // The last frame's fixed-step count, and its phase times while timing is on
    // (off by default: headless runs skip the clock reads).
    const FrameStats& stats() const { return stats_; }
    void setTiming(bool on) { timing_ = on; }

    // --- routines ----------------------------------------------------------
    // Runs its first step now; it ends with its owner's object, and with
    // `driven` too when given (runtime/lifetime.h).
    void startRoutine(Component& owner, Routine routine, GameObject* driven = nullptr);
    void invoke(Component& owner, std::string_view op, double delay);
    std::size_t runningRoutines() const;

    // --- game events and state -----------------------------------------------
    // What happened, said by one component and heard by others (runtime/events.h).
    EventBus& events() { return events_; }
    // Game state of the loaded scene (a new one with each load) and of the
    // run (kept across loads); runtime/game_state.h. The const forms read the
    // defaults until the state is first used.
    template <class T> T& state() { return state_.get<T>(); }
    template <class T> const T& state() const { return state_.peek<T>(); }
    template <class T> T& session() { return session_.get<T>(); }
    template <class T> const T& session() const { return session_.peek<T>(); }

    // --- contacts, presses, output ------------------------------------------
    // Calls the trigger hook on every component of self's object (enabled or not).
    void dispatchTrigger(Collider& self, Collider& other, TriggerPhase phase);
    // The trigger pairs of this scene and their rules.
    ContactTracker& contacts() { return contacts_; }
    const ContactTracker& contacts() const { return contacts_; }
    // Presses the button on `object`: the current selection becomes the
    // object, then its operation runs. False when there is no enabled button.
    // Between frames, components waiting for start() start first.
    bool press(GameObject& object);
    GameObject* currentSelection() const { return selection_; }
    void setCurrentSelection(GameObject* object) { selection_ = object; }

    void log(std::string_view text);
    void drawRay(Vec3 start, Vec3 direction, Color color, float duration = 0);
    void drawLine(Vec3 start, Vec3 end, Color color, float duration = 0);
    const std::deque<std::string>& recentLog() const { return recentLog_; }
    const std::vector<DebugLine>& debugLines() const { return debugLines_; }
    void playSound(const AudioClip& clip);
    // Sound and music settings of the player; both on at first. Off, clips
    // neither play nor reach the trace.
    void setSoundOn(bool on) { soundOn_ = on; }
    bool soundOn() const { return soundOn_; }
    // The player asked for less motion: the games shorten or leave out what
    // only decorates (confetti, tiles rising in); off at first.
    void setReducedMotion(bool on) { reducedMotion_ = on; }
    bool reducedMotion() const { return reducedMotion_; }
    // A clip that loops under play until stopped or replaced; traced as
    // "music NAME" and "music stop".
    void playMusic(const AudioClip& clip);
    void stopMusic();
    const std::string& music() const { return music_; }
    // Opens http, https and mailto links; anything else is refused with a log line.
    void openLink(const std::string& url);
    void showInterstitial();
    void trace(std::string_view kind, std::string_view text);

    // The state dump: one JSON object (frame, time, objects, class values, store).
    std::string dump(const TypeRegistry* registry) const;

private:
    friend class Component;
    friend class GameObject;
    struct RoutineSlot;

    // The enabled, started components on active objects whose type has the
    // hook, in scene order; kept up to date whenever one of those flags
    // changes, so a frame walks only what runs.
    struct HookList {
        std::vector<Component*> items;  // sorted by Component::order_
        std::uint64_t version = 0;      // bumps on every insertion and removal
    };
    // A component's enabled, started or active-in-hierarchy flag changed.
    void componentChanged(Component& component);
    static void place(HookList& list, Component& component, bool& onList, bool belongs);
    void runHook(HookList& list, void (Component::*hook)());
    // A paused frame: the update hooks of types that run while paused, and the events they post.
    void pausedFrame(float dt);

    // Game code runs (a frame, a press, a load's awake calls) while one lives.
    struct GameCode {
        explicit GameCode(Scene& s) : scene(s) { ++scene.gameCodeDepth_; }
        ~GameCode() { --scene.gameCodeDepth_; }
        GameCode(const GameCode&) = delete;
        GameCode& operator=(const GameCode&) = delete;
        Scene& scene;
    };
    bool load(const std::string& sceneName, std::string& error);
    void awakeObject(GameObject& object);
    void awakeComponent(Component& component);
    void runPendingStarts();
    void endRoutinesOfInactive();
    void resumeRoutines();
    void resumeSlot(RoutineSlot& slot);
    // Marks the subtree destroyed and queues it for freeing; false when it already was.
    bool markDestroyed(GameObject* object);
    void freeDestroyed();
    void unloadScene();
    void deliverEvents();
    void collect(GameObject* object, std::vector<GameObject*>& out) const;

    // The active objects of one tag, in scene order but for the last
    // `joined`. Leaving leaves a hole (null) that the next query or a later
    // leaving closes; the next query puts the joined in place, or sorts the
    // whole list when many joined or an object changed parent.
    struct TagList {
        std::vector<GameObject*> items;
        std::size_t holes = 0;
        std::size_t joined = 0;
        std::uint64_t orderVersion = 0;  // `orderVersion_` when last in order
    };
    // Puts the object on its tag's list (`on`) or takes it off.
    void retag(GameObject& object, bool on);
    static void closeHoles(TagList& list);
    void putInOrder(TagList& list) const;
    // Whether `a` comes before `b` in scene order.
    bool before(const GameObject* a, const GameObject* b) const;

    Services services_;
    // Before the objects: freeing them takes them off these lists.
    mutable std::unordered_map<std::string, TagList> tagged_;
    std::uint64_t orderVersion_ = 0;  // bumps when an object changes parent
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;   // scene order; destroyed ones until freed
    std::uint64_t componentsVersion_ = 0;  // bumps whenever `components_` changes
    std::uint64_t id_;                     // unique for the run
    std::vector<Component*> pendingStart_;
    HookList updateList_, fixedList_;
    ContactTracker contacts_;
    EventBus events_;
    GameState state_, session_;
    std::vector<ColliderPair> overlaps_;  // reused each step
    std::uint64_t nextOrder_ = 1;
    std::vector<GameObject*> destroyed_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    GameObject* selection_ = nullptr;

    GameManifest manifest_;
    SceneBuilder* builder_ = nullptr;
    std::string sceneName_;
    std::string pendingLoad_;
    std::string pendingGame_;
    std::string pendingGameScene_;  // empty: the game's first scene
    bool loading_ = false;
    const GameCatalog* catalog_ = nullptr;
    const LookTable* looks_ = nullptr;
    bool quitRequested_ = false;
    bool paused_ = false;
    std::vector<std::pair<Component*, std::function<void(bool)>>> pauseListeners_;
    bool soundOn_ = true;
    bool reducedMotion_ = false;
    std::string music_;

    FrameInput input_;
    FrameInput fixedInput_;  // edges wait here for the next fixed step
    bool inputFresh_ = false;
    Vec2 screenSize_ = kHeadlessScreen;
    std::int64_t frameIndex_ = 0;
    bool inFrame_ = false;
    int gameCodeDepth_ = 0;
    bool inFixedStep_ = false;
    double time_ = 0;
    double drawTime_ = 0;
    float deltaTime_ = 0;
    double accumulator_ = 0;
    FrameStats stats_;
    bool timing_ = false;

    std::deque<std::string> recentLog_;
    std::vector<DebugLine> debugLines_;
};

}  // namespace tumble
