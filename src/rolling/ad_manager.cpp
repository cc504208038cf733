/*
 * Describes the component's type by name and, on waking, shares the component through a static
 * pointer before making its object outlive the scene.
 */
#include "rolling/ad_manager.h"

#include "runtime/scene.h"

namespace tumble {

AdManager* AdManager::instance = nullptr;

const TypeInfo& AdManager::typeInfo() {
    // Built on the first call only; later calls return the same object.
    static const TypeInfo info = TypeInfo::describe<AdManager>("AdManager")
                                     .field("adUnitID", &AdManager::adUnitID)
                                     .op("ShowAds", &AdManager::ShowAds)
                                     .classValue("instance", &AdManager::instance);
    return info;
}

void AdManager::awake() {
    publish(instance);
    // Keeps the whole object, so its other components stay with it.
    scene().keepAcrossLoads(&gameObject());
}

void AdManager::start() {}

void AdManager::ShowAds() {}

}  // namespace tumble
