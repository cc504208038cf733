#pragma once
// The scene expander of the classic game's courses: a level object entry
//   { "name": "Level3", "active": false,
//     "expand": { "kind": "course", "file": "levels/classic/courses.txt", "course": 3, "of": 6,
//                 "shows": "Canvas/NextLevel", "lastShows": "Canvas/End" } }
// becomes course 3's tiles, its lamp and ray probe under a bridge, the end marker,
// the pivot, the block and its spare, the kill volume and the camera. The
// end marker shows the text of "shows", or of "lastShows" on the last
// course; those panels come before the levels in the scene. "of" is how
// many courses the scene holds, which must be all the file has.

#include <string>

#include "runtime/expander.h"

namespace tumble {
class Text;
}

namespace tumble::classic {

struct Course;

bool expandCourse(const ExpandContext& context, std::string& error);

// Builds a course under `level`; `shown` is the text its end marker shows.
// The last course's pad celebrates the end with confetti.
void buildCourse(Scene& scene, GameObject& level, const Course& course, Text* shown, bool last = false);

}  // namespace tumble::classic
