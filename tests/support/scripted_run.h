#pragma once
// A headless run of the program with an input script, in process: the script
// goes to an input file of the run's own, removed again afterwards.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "app/app.h"
#include "support/temp_path.h"

namespace testsupport {

// runHeadless with `script` as the input; `options.input` and `headless` are
// set here. Returns the program's exit status.
inline int runScripted(tumble::AppOptions options, const std::string& script, const std::filesystem::path& data,
                       std::ostream& out, std::ostream& err, const tumble::Extension& extend = {}) {
    auto input = uniqueTempPath("tumble-" + options.game + "-input", ".txt");
    std::ofstream(input) << script;
    options.headless = true;
    options.input = input.string();
    int code = tumble::runHeadless(options, data, out, err, extend);
    std::filesystem::remove(input);
    return code;
}

}  // namespace testsupport
