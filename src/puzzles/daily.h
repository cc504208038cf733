#pragma once
// The daily boards: one generated board a game for each UTC day, the same
// for every player, worked out from the date alone so that it needs no
// network. Days are counted from 1970-01-01 (day 0), as UTC time is; the
// calendar arithmetic is integer only, so the browser build agrees.

#include <cstdint>
#include <ctime>
#include <string>

#include "puzzles/generator.h"

namespace tumble::daily {

// The day a run plays, in the run's session state (`scene.session<Today>()`):
// the app sets it as the session opens - today's UTC date in a window or a
// page, a fixed day headless (so traces stay the same from day to day) -
// or the day `--date` names.
struct Today {
    int day = 0;  // days since 1970-01-01
};

// 2027-01-01: the day of headless runs not given one.
inline constexpr int kHeadlessDay = 20819;

struct Date {
    int year = 1970, month = 1, dayOfMonth = 1;
};

int dayNumber(const Date& date);
Date dateOf(int day);
// The UTC day of a POSIX time.
int dayOf(std::time_t seconds);

// "YYYY-MM-DD", a real date from 2000-01-01 to 9999-12-31; false otherwise.
bool parseDate(const std::string& text, int& day);
std::string isoText(int day);      // "2027-01-02"
std::string compactText(int day);  // "20270102", as the store's keys hold it
std::string longText(int day);     // "2 January 2027", for players

// The seed of a game's board of a day: every player's is the same.
std::uint64_t seedFor(int day, gen::Game game);
const char* gameName(gen::Game game);  // "block", "paint"
// The store key prefix of a game's result of a day: "daily.block.20270102".
std::string resultKey(gen::Game game, int day);
// The board's name, as the HUD shows it: "Daily 2027-01-02".
std::string boardName(int day);

// That day's board of the game (the generator with the game's default band).
gen::Result boardFor(int day, gen::Game game);

}  // namespace tumble::daily
