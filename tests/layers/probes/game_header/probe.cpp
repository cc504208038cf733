// A game folder that sees only runtime/ reaching into another game folder.
#include "rolling/player.h"
