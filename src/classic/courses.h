#pragma once
// The classic game's courses, one a line of levels/classic/courses.txt:
//
//   # comment
//   LEVEL DRAGS [extra=X,Z ...] [bridge=X,Z ...]
//   3 RRFFRR extra=4,0 extra=5,0
//
// LEVEL counts 1, 2, 3, ... down the file. DRAGS solve the course from its
// start, the block upright on the cell at the origin: R right (+x), L left
// (-x), F forward (+z), B backward (-z). The tiles are the cells the block
// covers on the way, plus the extra cells; the last cell is the end marker.
// Bridge cells are drawn as planks, with a lamp and ray probe under the first.
// Each drag tips the block over its own bottom edge on that side, as the
// controller does. The reader refuses a line it cannot read, or whose drags
// leave the block lying at the end, with one message naming file and line.

#include <filesystem>
#include <string>
#include <vector>

namespace tumble::classic {

// The most a courses file may hold: far beyond any course the game needs,
// small enough that a bad file cannot make a level of millions of tiles.
constexpr int kMaxCourses = 100;
constexpr int kMaxDrags = 200;
constexpr int kMaxCoordinate = 1000;

struct CourseCell {
    int x = 0, z = 0;
    friend bool operator==(const CourseCell&, const CourseCell&) = default;
};

struct Course {
    int level = 0;
    std::string drags;
    std::vector<CourseCell> extra, bridge;
    // The cells the block covers along the drags, in order, then the extra
    // cells it never covers; path.back() of the covered ones is the end.
    std::vector<CourseCell> tiles;
    CourseCell end;
};

// On failure: false, with "LABEL:LINE: message" (or "LABEL: message").
bool parseCourses(const std::string& text, const std::string& label, std::vector<Course>& out, std::string& error);
bool readCourses(const std::filesystem::path& file, const std::string& label, std::vector<Course>& out,
                 std::string& error);

}  // namespace tumble::classic
