// A game file climbing out of its include root.
#include "runtime/scene.h"
#include "../../../../src/platform/bullet_physics.h"
