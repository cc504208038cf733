// The game's sounds are made in code: real, short, distinct, and mixed
// over each other without clipping.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "platform/sound_synth.h"

using namespace tumble;

namespace {

constexpr int kRate = 48000;

// Sign changes a second over part of a clip: a rough pitch (or noisiness) measure.
double crossingsPerSecond(const std::vector<float>& s, double from, double to) {
    auto a = std::size_t(from * double(s.size())), b = std::size_t(to * double(s.size()));
    int n = 0;
    for (std::size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n / (double(b - a) / kRate);
}

double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return std::sqrt(sum / double(s.size()));
}

TEST(Sounds, EveryClipIsAudibleShortBoundedAndEndsSilently) {
    struct Case {
        const char* name;
        double maxSeconds;
    } cases[] = {{"swipe", 0.4}, {"fail", 1.0}, {"complete", 1.2}, {"music", 6.0}, {"bump", 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = synthesizeClip(c.name, kRate);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, kRate);
        EXPECT_GT(clip->seconds(), 0.1);
        EXPECT_LE(clip->seconds(), c.maxSeconds);
        EXPECT_GT(rms(clip->samples), 0.02);
        float peak = 0;
        for (float x : clip->samples) peak = std::max(peak, std::fabs(x));
        EXPECT_LE(peak, 1.0f);
        EXPECT_LT(std::fabs(clip->samples.front()), 0.05f);  // no click at the start
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);   // nor at the end (music loops)
    }
}

TEST(Sounds, ClipsAreDistinctAndShapedAsTheyShouldBe) {
    auto swipe = synthesizeClip("swipe", kRate), fail = synthesizeClip("fail", kRate),
         complete = synthesizeClip("complete", kRate), music = synthesizeClip("music", kRate);
    // The whoosh is noise: far more sign changes than any of the tones.
    double noisy = crossingsPerSecond(swipe->samples, 0.2, 0.8);
    for (const auto& tone : {fail, complete, music}) EXPECT_GT(noisy, 1.5 * crossingsPerSecond(tone->samples, 0, 1));
    // The refusal knock sits well below the fail tone and the arpeggio.
    auto bump = synthesizeClip("bump", kRate);
    EXPECT_LT(crossingsPerSecond(bump->samples, 0, 1), 0.6 * crossingsPerSecond(fail->samples, 0, 1));
    // The fail tone falls; the completion arpeggio rises.
    EXPECT_GT(crossingsPerSecond(fail->samples, 0.05, 0.25), 1.5 * crossingsPerSecond(fail->samples, 0.7, 0.9));
    EXPECT_LT(crossingsPerSecond(complete->samples, 0.0, 0.12), crossingsPerSecond(complete->samples, 0.45, 0.7));
    // Same clip, same samples: every run sounds alike.
    EXPECT_EQ(synthesizeClip("swipe", kRate)->samples, swipe->samples);
}

TEST(Sounds, NamesResolveWithoutFolderOrExtension) {
    EXPECT_EQ(synthesizeClip("sounds/swipe.wav", kRate)->samples, synthesizeClip("swipe", kRate)->samples);
    EXPECT_EQ(synthesizeClip("thunder", kRate), nullptr);
    EXPECT_EQ(synthesizeClip("", kRate), nullptr);
    EXPECT_EQ(synthesizeClip("swipe", 0), nullptr);
}

TEST(Mixer, OneShotsPlayOverEachOtherAndFinish) {
    auto a = std::make_shared<SoundClip>(SoundClip{kRate, std::vector<float>(100, 0.2f)});
    auto b = std::make_shared<SoundClip>(SoundClip{kRate, std::vector<float>(120, 0.1f)});
    Mixer mixer;
    std::vector<float> out(40);
    mixer.play(a);
    mixer.mix(out.data(), out.size());  // a: 0..40
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    mixer.play(b);  // starts over the one already playing
    mixer.mix(out.data(), out.size());  // a: 40..80, b: 0..40
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_EQ(mixer.playing(), 2u);
    mixer.mix(out.data(), out.size());  // a ends after 20 samples; b plays on
    EXPECT_FLOAT_EQ(out[19], 0.3f);
    EXPECT_FLOAT_EQ(out[20], 0.1f);
    EXPECT_EQ(mixer.playing(), 1u);
    mixer.mix(out.data(), out.size());  // b: 80..120, its last samples
    EXPECT_FLOAT_EQ(out[39], 0.1f);
    EXPECT_EQ(mixer.playing(), 0u);
    mixer.mix(out.data(), out.size());
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(Mixer, ManyVoicesNeverPassFullScale) {
    auto loud = std::make_shared<SoundClip>(SoundClip{kRate, std::vector<float>(64, 0.9f)});
    Mixer mixer;
    for (int i = 0; i < 40; ++i) mixer.play(loud);
    EXPECT_EQ(mixer.playing(), Mixer::kMaxVoices);
    std::vector<float> out(64);
    mixer.mix(out.data(), out.size());
    for (float x : out) {
        EXPECT_LE(x, 1.0f);
        EXPECT_GT(x, 0.9f);
    }
    // Quiet sums pass unchanged.
    Mixer quiet;
    quiet.play(std::make_shared<SoundClip>(SoundClip{kRate, std::vector<float>(8, -0.4f)}));
    quiet.mix(out.data(), 8);
    EXPECT_FLOAT_EQ(out[3], -0.4f);
}

}  // namespace

namespace {

// The music loop starts over at its end, under the one-shots, until stopped.
TEST(Mixer, ALoopWrapsUnderOneShotsUntilStopped) {
    std::vector<float> ramp = {0.1f, 0.2f, 0.3f};
    auto music = std::make_shared<SoundClip>(SoundClip{kRate, ramp});
    Mixer mixer;
    mixer.loop(music, 1.0f);
    EXPECT_TRUE(mixer.looping());
    std::vector<float> out(7);
    mixer.mix(out.data(), out.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], ramp[i % 3]) << i;
    mixer.play(std::make_shared<SoundClip>(SoundClip{kRate, std::vector<float>(2, 0.05f)}));
    mixer.mix(out.data(), 2);  // the loop goes on from where it stopped: 0.2, 0.3
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.35f);
    EXPECT_EQ(mixer.playing(), 0u);  // the loop is no voice of its own
    mixer.loop(nullptr);
    EXPECT_FALSE(mixer.looping());
    mixer.mix(out.data(), 3);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

}  // namespace
