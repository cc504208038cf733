#pragma once
// The game's sounds, made in code: no sound file ships with the game. Each
// clip is mono float samples in [-1, 1] at the rate asked for, the same
// samples on every run (the noise comes from a fixed seed).
//   swipe     a soft whoosh: noise through a band-pass that sweeps upward
//   fail      a tone gliding down
//   complete  a rising major arpeggio with a bell-like decay
//   music     a gentle pentatonic phrase that loops without a click

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tumble {

struct SoundClip {
    int sampleRate = 0;
    std::vector<float> samples;
    double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0; }
};

// The clip for a name ("swipe", "fail", "complete", "music", "bump"; a folder or an
// extension around it is ignored, so "sounds/swipe.wav" is "swipe"); null for
// a name the game has no sound for.
std::shared_ptr<const SoundClip> synthesizeClip(std::string_view name, int sampleRate);

// The names synthesizeClip knows, for tests and the audio backend's cache.
const std::vector<std::string>& knownClipNames();

// Mixes one-shot clips over each other. play() and mix() may run on
// different threads when the caller holds a lock around both (the SDL
// backend uses SDL_LockAudioDevice).
class Mixer {
public:
    static constexpr std::size_t kMaxVoices = 24;  // beyond this the oldest voice stops
    // Starts the clip from its beginning, over whatever plays.
    void play(std::shared_ptr<const SoundClip> clip, float gain = 1);
    // One clip that starts over at its end, under the one-shots; null stops it.
    void loop(std::shared_ptr<const SoundClip> clip, float gain = 0.5f);
    bool looping() const { return loop_.clip != nullptr; }
    // Writes `frames` mono samples: the sum of the playing voices, softly
    // limited to [-1, 1]. Finished voices are dropped.
    void mix(float* out, std::size_t frames);
    std::size_t playing() const { return voices_.size(); }

private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        std::size_t position = 0;
        float gain = 1;
    };
    std::vector<Voice> voices_;
    Voice loop_;
};

}  // namespace tumble
