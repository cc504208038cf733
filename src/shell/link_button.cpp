/*
 * Hides the button when start() finds its link empty; a link that is set leaves the button's state
 * as the scene has it.
 */
#include "shell/link_button.h"

#include "runtime/game_object.h"
#include "runtime/reflect.h"

namespace tumble {

const TypeInfo& LinkButton::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<LinkButton>("LinkButton")
                                     .field("button", &LinkButton::button)
                                     .required()
                                     .field("link", &LinkButton::link);
    return info;
}

void LinkButton::start() {
    if (button && link.empty()) button->setActive(false);
}

}  // namespace tumble
