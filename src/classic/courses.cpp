/*
 * Turns the text of a courses file into Course records by playing out each line's drags.
 * readCourses loads the text for parseCourses, which cuts it into lines, drops comments and gives
 * the remaining words to parseLine. There a Pose is rolled drag by drag while cover gathers the
 * cells beneath it as tiles. The level a line must carry is one more than the courses already
 * accepted, so file order matters. The first fault ends the parse with a labelled message and an
 * empty list.
 */
#include "classic/courses.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include "runtime/file_text.h"

namespace tumble::classic {

namespace {

// The block's bounds on the grid (cell borders at half units) and its height.
struct Pose {
    double x0 = -0.5, x1 = 0.5, z0 = -0.5, z1 = 0.5, height = 2;
};

// The pose after a roll over the block's own bottom edge on that side.
void roll(Pose& p, char d) {
    Pose was = p;
    // A roll swaps the height with the extent along the rolling axis, and the edge rolled over
    // becomes the near side of the new footprint. From the start, R gives x 0.5 to 2.5 at height
    // 1; a second R gives x 2.5 to 3.5 at height 2.
    switch (d) {
        case 'R':
            p = {was.x1, was.x1 + was.height, was.z0, was.z1, was.x1 - was.x0};
            return;
        case 'L':
            p = {was.x0 - was.height, was.x0, was.z0, was.z1, was.x1 - was.x0};
            return;
        case 'F':
            p = {was.x0, was.x1, was.z1, was.z1 + was.height, was.z1 - was.z0};
            return;
        default:
            p = {was.x0, was.x1, was.z0 - was.height, was.z0, was.z1 - was.z0};
            return;
    }
}

// Adds the cells under the pose that the path still lacks, so the path keeps first-visit order
// without duplicates. Cell centres lie half a unit inside the borders: x from 0.5 to 2.5 yields
// cells 1 and 2. The bounds are multiples of a half, which a double holds exactly, so the cast to
// int loses nothing.
void cover(const Pose& p, std::vector<CourseCell>& path) {
    for (double x = p.x0 + 0.5; x < p.x1; x += 1)
        for (double z = p.z0 + 0.5; z < p.z1; z += 1) {
            CourseCell c{static_cast<int>(x), static_cast<int>(z)};
            if (std::find(path.begin(), path.end(), c) == path.end()) path.push_back(c);
        }
}

bool integer(std::string_view s, int& out) {
    if (s.empty()) return false;
    if (s.front() == '+') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Trailing characters leave end short of the text, so "4x" is refused, and a number too large
    // for int sets ec.
    return ec == std::errc() && end == s.data() + s.size();
}

// "X,Z" with whole numbers in range.
bool cell(std::string_view value, CourseCell& out) {
    auto comma = value.find(',');
    if (comma == std::string_view::npos) return false;
    return integer(value.substr(0, comma), out.x) && integer(value.substr(comma + 1), out.z) &&
           std::abs(out.x) <= kMaxCoordinate && std::abs(out.z) <= kMaxCoordinate;
}

// One line's words, with its fault if it has one.
bool parseLine(const std::vector<std::string>& words, int expected, Course& course, std::string& fault) {
    const std::string form = "expected LEVEL (" + std::to_string(expected) + ") and drags of R L F B";
    if (words.size() < 2 || words[0] != std::to_string(expected) ||
        words[1].find_first_not_of("RLFB") != std::string::npos) {
        fault = form;
        return false;
    }
    course.level = expected;
    course.drags = words[1];
    if (course.drags.size() > static_cast<std::size_t>(kMaxDrags)) {
        fault = "more than " + std::to_string(kMaxDrags) + " drags";
        return false;
    }
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string& word = words[i];
        auto eq = word.find('=');
        std::string key = word.substr(0, eq);
        if (eq == std::string::npos || (key != "extra" && key != "bridge")) {
            fault = "unknown word '" + word + "' (expected extra=X,Z or bridge=X,Z)";
            return false;
        }
        CourseCell c;
        if (!cell(std::string_view(word).substr(eq + 1), c)) {
            fault = "'" + word + "': expected " + key + "=X,Z with whole numbers from -" +
                    std::to_string(kMaxCoordinate) + " to " + std::to_string(kMaxCoordinate);
            return false;
        }
        (key == "extra" ? course.extra : course.bridge).push_back(c);
    }
    // The drags, rolled one after another from the start.
    Pose pose;
    std::vector<CourseCell> path;
    // Covering the start pose before the first drag puts the origin cell in the path, so tiles is
    // never empty and buildCourse can read tiles.front().
    cover(pose, path);
    for (char d : course.drags) {
        roll(pose, d);
        cover(pose, path);
    }
    // The height is 2 only while the block stands: a lone R leaves it at 1 and is refused, RR
    // passes.
    if (pose.height != 2) {
        fault = "the course must end with the block upright on one cell";
        return false;
    }
    course.end = path.back();
    course.tiles = path;
    // The search runs over the growing list, so an extra cell that was already covered, or is
    // given twice, is stored once.
    for (const CourseCell& c : course.extra)
        if (std::find(course.tiles.begin(), course.tiles.end(), c) == course.tiles.end()) course.tiles.push_back(c);
    return true;
}

}  // namespace

bool parseCourses(const std::string& text, const std::string& label, std::vector<Course>& out, std::string& error) {
    out.clear();
    std::string_view rest(text);
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // a byte-order mark some editors write
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        auto newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        auto fail = [&](const std::string& what) {
            error = label + ":" + std::to_string(lineNumber) + ": " + what;
            out.clear();
            return false;
        };
        // This runs before the comment is cut off, so comments are checked too. A carriage return
        // passes and is later skipped as whitespace between words.
        for (char c : line)
            if (c == '\0') return fail("a NUL byte");
            else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r')
                return fail("a control character");
        line = line.substr(0, line.find('#'));
        std::vector<std::string> words;
        std::istringstream in{std::string(line)};
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        if (out.size() >= static_cast<std::size_t>(kMaxCourses))
            return fail("more than " + std::to_string(kMaxCourses) + " courses");
        Course course;
        std::string fault;
        if (!parseLine(words, static_cast<int>(out.size()) + 1, course, fault)) return fail(fault);
        out.push_back(std::move(course));
    }
    if (out.empty()) {
        error = label + ": lists no course";
        return false;
    }
    return true;
}

bool readCourses(const std::filesystem::path& file, const std::string& label, std::vector<Course>& out,
                 std::string& error) {
    // A course file is a board file's kind of text: the same limit.
    std::string text, why;
    // When the read fails, out keeps what it held, since only parseCourses clears it.
    if (!readFileText(file, kBoardFileLimit, text, why)) {
        error = label + ": " + why;
        return false;
    }
    return parseCourses(text, label, out, error);
}

}  // namespace tumble::classic
