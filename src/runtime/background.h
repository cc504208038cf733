#pragma once
// Work off the frame, and the system clipboard: two small services the
// board maker uses.

#include <functional>
#include <optional>
#include <string>

namespace tumble {

// Runs jobs on a worker thread, one after another in the order posted. A
// run has none (the service is null) where there are no threads (the
// browser) or where the trace must come out the same on every run
// (headless and scripted runs): there a caller does the work in slices,
// a few each frame. A job must not touch the scene; it hands its result
// back through what it shares with its poster.
class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;
    virtual void post(std::function<void()> job) = 0;
};

// The system clipboard's text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The text on the clipboard; nothing when it holds none.
    virtual std::optional<std::string> text() = 0;
    virtual void setText(const std::string& text) = 0;
};

// A clipboard of the run's own (tests, headless runs).
class MemoryClipboard final : public Clipboard {
public:
    std::optional<std::string> text() override { return text_; }
    void setText(const std::string& text) override { text_ = text; }

private:
    std::optional<std::string> text_;
};

}  // namespace tumble
