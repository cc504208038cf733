// A game folder that sees only runtime/ reaching into another game folder.
#include "block/player.h"
