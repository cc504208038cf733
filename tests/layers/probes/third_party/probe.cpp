// A game file reaching for a third-party library.
#include <vector>
#include <nlohmann/json.hpp>
