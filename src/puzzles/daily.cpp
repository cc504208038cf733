/*
 * Converts between calendar dates and day numbers, and derives a day's texts, store key, seed and
 * board from its number. dayNumber and dateOf undo each other for real dates, which parseDate uses
 * to reject false ones. Nothing here reads a clock: the caller passes the day or the time in.
 */
#include "puzzles/daily.h"

#include <cstdio>

namespace tumble::daily {

// Days from and to the proleptic Gregorian calendar, counting years from
// March so that the leap day falls at a year's end.
int dayNumber(const Date& date) {
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted to round down: year -1 falls
    // in era -1 as its year 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
    // 61 for May.
    const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.dayOfMonth - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. For 2027-01-01:
    // era 5, day of era 9802, so 730485 + 9802 - 719468 = 20819.
    return era * 146097 + dayOfEra - 719468;
}

Date dateOf(int day) {
    const int z = day + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on an era's last day:
    // 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    Date d;
    d.dayOfMonth = dayOfYear - (153 * mp + 2) / 5 + 1;
    d.month = mp < 10 ? mp + 3 : mp - 9;
    d.year = yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0);
    return d;
}

int dayOf(std::time_t seconds) {
    const long long s = static_cast<long long>(seconds);
    // Rounds down before 1970 too: one second before the epoch is day -1, not day 0.
    return static_cast<int>(s >= 0 ? s / 86400 : (s - 86399) / 86400);
}

bool parseDate(const std::string& text, int& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    auto digits = [&](std::size_t from, std::size_t count, int& out) {
        out = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    Date d;
    if (!digits(0, 4, d.year) || !digits(5, 2, d.month) || !digits(8, 2, d.dayOfMonth)) return false;
    if (d.year < 2000 || d.month < 1 || d.month > 12 || d.dayOfMonth < 1) return false;
    // A day past its month's end comes back as another date.
    const int n = dayNumber(d);
    const Date back = dateOf(n);
    // 2027-02-30 comes back as 2 March and is refused. `day` is written only after this test, so a
    // failure leaves it alone.
    if (back.month != d.month || back.dayOfMonth != d.dayOfMonth) return false;
    day = n;
    return true;
}

std::string isoText(int day) {
    const Date d = dateOf(day);
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", d.year, d.month, d.dayOfMonth);
    return out;
}

std::string compactText(int day) {
    const Date d = dateOf(day);
    char out[16];
    std::snprintf(out, sizeof out, "%04d%02d%02d", d.year, d.month, d.dayOfMonth);
    return out;
}

std::string longText(int day) {
    static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    const Date d = dateOf(day);
    return std::to_string(d.dayOfMonth) + " " + kMonths[d.month - 1] + " " + std::to_string(d.year);
}

const char* gameName(gen::Game game) { return game == gen::Game::Block ? "block" : "paint"; }

std::uint64_t seedFor(int day, gen::Game game) {
    // The day and the game, mixed: neighbouring days get unrelated boards.
    std::uint64_t state = static_cast<std::uint64_t>(static_cast<std::int64_t>(day)) * 2 + (game == gen::Game::Paint ? 1 : 0);
    // The doubled day leaves the low bit for the game, so no two pairs share a state: day 20819
    // gives 41638 for block and 41639 for paint.
    return gen::splitmix64(state);
}

std::string resultKey(gen::Game game, int day) { return std::string("daily.") + gameName(game) + "." + compactText(day); }

std::string boardName(int day) { return "Daily " + isoText(day); }

gen::Result boardFor(int day, gen::Game game) {
    std::uint64_t seed = seedFor(day, game);
    gen::Result r;
    // A day whose seed gives no board takes the next seed of its stream, so
    // that every day has one.
    for (int attempt = 0; attempt < 4 && !r.ok; ++attempt) {
        r = gen::generate({game, seed, gen::defaultBand(game), boardName(day)});
        seed = gen::splitmix64(seed);
    }
    // After four failed attempts this is the last failure, with ok false and its error set, so
    // callers must test ok.
    return r;
}

}  // namespace tumble::daily
