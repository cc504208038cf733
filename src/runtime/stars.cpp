/*
 * Rates a finish by moves against par and draws it as stars: at par 5, 8 moves earn two and 9 earn
 * one.
 */
#include "runtime/stars.h"

namespace tumble {

int starsFor(int moves, int par) {
    if (moves <= par) return 3;
    if (moves <= par + (par + 1) / 2) return 2;
    return 1;
}

std::string starText(int stars) {
    std::string out;
    for (int i = 0; i < 3; ++i) out += i < stars ? "\u2605" : "\u2606";
    return out;
}

}  // namespace tumble
