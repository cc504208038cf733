/*
 * Checks an audio output that can be used before the real one is there. Requests go in through
 * ask, and a Recorder attached to LateAudio notes each call that reaches it in a vector the test
 * owns. Requests made before attaching are held, those made while attached pass straight through,
 * and those made after detaching are dropped.
 */
#include "app/late_audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tumble;

namespace {

// The vector is borrowed: it must outlive the recorder, whose ownership passes to LateAudio on
// attach.
struct Recorder : AudioOutput {
    std::vector<std::string>* calls;
    explicit Recorder(std::vector<std::string>* c) : calls(c) {}
    void play(const AudioClip& clip) override { calls->push_back("play " + clip.name); }
    void loop(const AudioClip& clip) override { calls->push_back("loop " + clip.name); }
    void stopLoop() override { calls->push_back("stop"); }
};

// Calls a scene would make: "play X", "loop X" or "stop".
void ask(AudioOutput& out, const std::vector<std::string>& calls) {
    for (const std::string& c : calls) {
        if (c == "stop") out.stopLoop();
        else if (c.starts_with("play ")) out.play({c.substr(5)});
        else out.loop({c.substr(5)});
    }
}

TEST(LateAudio, TheOutputAttachedLaterGetsTheLoopStillOnAndEverySoundInOrder) {
    struct Case {
        std::vector<std::string> before, reached;
    };
    // The last case shows that the replay does not keep the order of the calls: the loop still on
    // comes first, once, then the sounds in their own order.
    const Case cases[] = {
        {{}, {}},
        {{"loop music"}, {"loop music"}},
        {{"loop music", "stop"}, {}},
        {{"loop menu", "loop music"}, {"loop music"}},
        {{"play swipe", "play bump"}, {"play swipe", "play bump"}},
        {{"play swipe", "loop music", "stop", "loop music", "play fail"}, {"loop music", "play swipe", "play fail"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        LateAudio late;
        ask(late, c.before);
        late.attach(std::make_unique<Recorder>(&calls));
        EXPECT_EQ(calls, c.reached) << testing::PrintToString(c.before);
        // From now on every call goes straight through, and nothing is replayed again.
        calls.clear();
        ask(late, {"play complete", "stop"});
        EXPECT_EQ(calls, (std::vector<std::string>{"play complete", "stop"}));
    }
}

TEST(LateAudio, DetachedItHandsTheOutputBackAndGoesSilent) {
    std::vector<std::string> calls;
    LateAudio late;
    late.attach(std::make_unique<Recorder>(&calls));
    ask(late, {"loop music"});
    std::unique_ptr<AudioOutput> out = late.detach();
    ASSERT_NE(out, nullptr);
    // The recorder is still alive in out, so a call leaking through would add to the list.
    ask(late, {"play swipe", "stop", "loop music"});  // a closing scene's last calls
    EXPECT_EQ(calls, (std::vector<std::string>{"loop music"}));
    EXPECT_EQ(late.attached(), nullptr);
}

}  // namespace
