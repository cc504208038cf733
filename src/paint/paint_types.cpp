/*
 * Puts the type descriptions of the paint game's components into the registry the caller passes
 * in, one explicit call per class, and keeps no state itself.
 */
#include "paint/paint_types.h"

#include "paint/add_color.h"
#include "paint/extras.h"
#include "paint/level_manager.h"
#include "paint/menu_manager.h"
#include "paint/new_input.h"
#include "paint/paint_board_play.h"
#include "paint/paint_play.h"

namespace tumble {

// Nothing here discovers classes, so a new component needs its own line.
void registerPaintTypes(TypeRegistry& registry) {
    registry.add(NewInput::typeInfo());
    registry.add(AddColor::typeInfo());
    registry.add(LevelManager::typeInfo());
    registry.add(MenuManager::typeInfo());
    registry.add(MenuPlayer::typeInfo());
    registry.add(LevelName::typeInfo());
    registry.add(PaintTrail::typeInfo());
    registry.add(PaintBump::typeInfo());
    registry.add(PaintArrows::typeInfo());
    registry.add(PaintHud::typeInfo());
    registry.add(AllLevelsDone::typeInfo());
    registry.add(Burst::typeInfo());
    // For this and the next three, type() on an instance returns this same typeInfo(), so both
    // descriptions agree.
    registry.add(PaintBoardInfo::typeInfo());
    registry.add(PaintPlay::typeInfo());
    registry.add(PaintLevels::typeInfo());
    registry.add(PaintEnding::typeInfo());
    registry.add(PaintBoardPlay::typeInfo());
}

}  // namespace tumble
