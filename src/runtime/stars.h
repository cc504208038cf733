#pragma once
// The stars of a finish, one rule for every game that counts moves against a
// par (the moves of the board's shortest solution).

#include <string>

namespace tumble {

// 3 at par or better, 2 up to half as many moves again (par + ceil(par / 2)),
// 1 for any other finish.
int starsFor(int moves, int par);
// "★★☆" for 2 of 3 stars.
std::string starText(int stars);

}  // namespace tumble
