#pragma once
// A trace sink that keeps every event, for tests that read what a run did.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace testsupport {

struct TraceLine {
    std::int64_t frame;
    std::string kind, text;
    // As the trace writes it: "FRAME KIND TEXT".
    std::string str() const { return std::to_string(frame) + " " + kind + " " + text; }
};

class RecordingTrace : public tumble::TraceSink {
public:
    void event(std::int64_t frame, std::string_view kind, std::string_view text) override {
        lines.push_back({frame, std::string(kind), std::string(text)});
    }
    std::vector<TraceLine> lines;
};

}  // namespace testsupport
