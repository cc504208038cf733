#pragma once
// Text for messages and the trace, which are one line each.

#include <string>
#include <string_view>

namespace tumble {

// `text` with every control character escaped: newline as \n, carriage
// return as \r, tab as \t, the others (and DEL) as \xNN. Other bytes stay.
std::string oneLine(std::string_view text);

}  // namespace tumble
