// What a game file may include: runtime/ and the standard library.
#include <string>
#include <vector>

#include "runtime/scene.h"

int probe() { return static_cast<int>(std::string("ok").size() + std::vector<int>{1}.size()); }
