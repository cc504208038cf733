#pragma once
// The seams between the engine and the outside world. Each has a real backend
// in platform/ and, where tests need one, a recording double. The app owns
// the backends and hands the scene plain pointers that outlive it; a null
// pointer means "this run has no such service" and the scene does without.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/math.h"
#include "runtime/reflect.h"

namespace tumble {

class BackgroundWork;
class BoardShelf;  // runtime/board_shelf.h
class Clipboard;
class Collider;
class GameObject;
class RigidBody;
class Scene;

// Receives the trace: one event a line, `FRAME KIND TEXT`.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void event(std::int64_t frame, std::string_view kind, std::string_view text) = 0;
};

struct RayHit {
    float distance = 0;
    Collider* collider = nullptr;
};

// Two colliders that overlap now; `first` registered before `second`.
struct ColliderPair {
    Collider* first = nullptr;
    Collider* second = nullptr;
};

// Physics world: it answers where things are, never what a contact means
// (that is runtime/contacts.h). Colliders and bodies register when their
// object is first active and unregister when destroyed; the world hears of
// every collider switched on or off and of every move of an object that
// carries one, so it updates only what changed.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    virtual void addCollider(Collider& collider) = 0;
    virtual void removeCollider(Collider& collider) = 0;
    virtual void addBody(RigidBody& body) = 0;
    virtual void removeBody(RigidBody& body) = 0;
    // Called when a body's kinematic flag changes (off: falls from rest; on: stops where it is).
    virtual void kinematicChanged(RigidBody& body) = 0;
    // The collider's enabled flag, its object's activity or a shape field changed.
    virtual void colliderChanged(Collider& collider) = 0;
    // The world pose of an object with registered colliders or bodies may have changed.
    virtual void objectMoved(GameObject& object) = 0;
    // One fixed step of `dt` seconds: dynamic bodies fall and collide, and
    // their poses are written back to their objects.
    virtual void step(float dt) = 0;
    // Every pair of live colliders that overlaps now, with at least one
    // trigger and at least one body between them and not both on one body,
    // sorted by (first, second) registration number. Faces that touch overlap.
    virtual void overlaps(std::vector<ColliderPair>& out) = 0;
    // Bounded ray: true if anything lies within `length` along `direction`.
    virtual bool raycast(Vec3 origin, Vec3 direction, float length) = 0;
    // Unbounded ray: the first hit, if any.
    virtual std::optional<RayHit> raycast(Vec3 origin, Vec3 direction) = 0;
};

enum class TweenKind { Move, Scale, Rotate };

struct TweenAxes {
    // Initialised, so designated initializers naming some axes build warning-free.
    std::optional<float> x = {}, y = {}, z = {};
};

// One tween request. Move tweens world position, Scale the local scale,
// Rotate the Euler angles (each axis its shortest way).
struct TweenDef {
    GameObject* target = nullptr;
    TweenKind kind = TweenKind::Move;
    TweenAxes to;                 // axes left empty keep their values
    float duration = 0;           // seconds
    std::string ease = "linear";  // easing curve by name
    GameObject* completionTarget = nullptr;  // operation called by name on its components
    std::string completion = {};             // empty: no completion call
};

class TweenService {
public:
    virtual ~TweenService() = default;
    virtual void start(const TweenDef& def) = 0;
    virtual void stopAll() = 0;
    // Called by the scene in the tween phase of each frame.
    virtual void advance(Scene& scene, float dt) = 0;
    // The object is about to be freed: drop its tweens.
    virtual void forget(GameObject& object) = 0;
    // Stops the object's own tweens where they are, with no completion.
    virtual void stopTweensOf(GameObject& object) = 0;
    virtual std::size_t running() const = 0;
};

// The persistent key-value store. One key space; a key of the other kind
// reads as missing. Every write is durable when the call returns.
class ProgressStore {
public:
    virtual ~ProgressStore() = default;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual std::string getString(std::string_view key) = 0;  // "" when missing
    virtual void setInt(std::string_view key, int value) = 0;
    virtual int getInt(std::string_view key, int fallback = 0) = 0;
    virtual void save() = 0;
    // Every key with its value (std::string or int), sorted by key, for the dump.
    virtual std::vector<std::pair<std::string, std::variant<std::string, int>>> contents() = 0;
};

// Plays clips once, mixed over whatever plays.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioClip& clip) = 0;
    // One clip looping under everything else until stopLoop() or another loop().
    virtual void loop(const AudioClip&) {}
    virtual void stopLoop() {}
};

// Opens a web link with the system's opener; the scene has already checked the scheme.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// What became of an advert request: shown, or skipped and why.
struct AdvertVerdict {
    bool shown = false;
    std::string reason;  // empty when shown
};

class AdvertService {
public:
    virtual ~AdvertService() = default;
    // `now`: the run's clock in seconds (the scene's time), for frequency caps.
    virtual AdvertVerdict showInterstitial(double now) = 0;
};

struct Services {
    TraceSink* trace = nullptr;
    PhysicsWorld* physics = nullptr;
    TweenService* tweens = nullptr;
    ProgressStore* store = nullptr;
    AudioOutput* audio = nullptr;
    LinkOpener* links = nullptr;
    AdvertService* adverts = nullptr;
    BackgroundWork* work = nullptr;  // runtime/background.h
    Clipboard* clipboard = nullptr;  // runtime/background.h
    BoardShelf* shelf = nullptr;  // the player's own boards; null: none are kept
};

}  // namespace tumble
