#include "classic/end_script.h"

#include "classic/block_keeper.h"
#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {
constexpr double kSinkDelay = 1.6;   // seconds from the entry to the sink
constexpr float kSinkHeight = -0.6f;  // world y the object sinks to
constexpr float kSinkTime = 1.5f;
}  // namespace

const TypeInfo& EndScript::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<EndScript>("EndScript")
                                     .field("completedTxt", &EndScript::completedTxt)
                                     .field("playerObj", &EndScript::playerObj)
                                     .op("AfterOneSec", &EndScript::AfterOneSec);
    return info;
}

void EndScript::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("End")) return;
    if (other.gameObject().getComponent<BlockKeeper>()) return;
    Take(other.gameObject());
}

void EndScript::Take(GameObject& object) {
    scene().log("Completed");
    playerObj = &object;
    invoke("AfterOneSec", kSinkDelay);
}

void EndScript::AfterOneSec() {
    // Only an entry sets `playerObj`; a call without one has nothing to sink.
    if (playerObj && !playerObj->destroyed())
        startTween(scene(), {.target = playerObj, .kind = TweenKind::Move, .to = {.y = kSinkHeight},
                             .duration = kSinkTime, .ease = "linear"});
    if (completedTxt) completedTxt->gameObject().setActive(true);
}

}  // namespace tumble
