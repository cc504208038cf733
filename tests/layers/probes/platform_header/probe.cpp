// A game file reaching for a backend.
#include "platform/bullet_physics.h"
