#include "platform/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tumble {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A fixed-seed noise source, so the whoosh is the same on every run.
class Noise {
public:
    float next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return float((state_ >> 40) & 0xFFFFFF) / float(0x800000) - 1.0f;
    }

private:
    std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

// Attack-then-exponential-decay envelope at time t (seconds) of a sound `length` long.
double envelope(double t, double attack, double length, double sharpness) {
    if (t < 0 || t > length) return 0;
    double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double tail = std::exp(-sharpness * t / length);
    // Always reach zero at the end, so a clip never ends with a click.
    double fade = std::min(1.0, (length - t) / 0.01);
    return rise * tail * fade;
}

std::vector<float> swipe(int rate) {
    const double length = 0.2;
    std::vector<float> out(std::size_t(length * rate));
    Noise noise;
    // State-variable band-pass whose centre sweeps from 500 Hz to 2.6 kHz.
    double low = 0, band = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        double centre = 500 * std::pow(2600.0 / 500.0, t / length);
        double f = 2 * std::sin(std::numbers::pi * centre / rate);
        double q = 0.55;
        double high = noise.next() - low - q * band;
        band += f * high;
        low += f * band;
        out[i] = float(0.9 * band * envelope(t, 0.05, length, 2.5));
    }
    return out;
}

std::vector<float> fail(int rate) {
    const double length = 0.6;
    std::vector<float> out(std::size_t(length * rate));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        double freq = 440 * std::pow(150.0 / 440.0, t / length);  // an octave and a half down
        freq *= 1 + 0.01 * std::sin(kTau * 6 * t);                 // a slight wobble
        phase += kTau * freq / rate;
        double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        out[i] = float(0.32 * tone * envelope(t, 0.01, length, 1.6));
    }
    return out;
}

// A refused move: a short dull knock, a low tone that drops a fifth and dies
// away fast, so it reads as "no" without sounding like the fall.
std::vector<float> bump(int rate) {
    const double length = 0.14;
    std::vector<float> out(std::size_t(length * rate));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        double freq = 190 * std::pow(127.0 / 190.0, t / length);
        phase += kTau * freq / rate;
        double tone = std::sin(phase) + 0.35 * std::sin(2 * phase);
        out[i] = float(0.5 * tone * envelope(t, 0.004, length, 4.0));
    }
    return out;
}

// Adds a soft bell note (a sine with a little of its octave) into `out`.
void addNote(std::vector<float>& out, int rate, double start, double freq, double length, double gain) {
    auto first = std::size_t(start * rate);
    auto count = std::size_t(length * rate);
    for (std::size_t k = 0; k < count && first + k < out.size(); ++k) {
        double t = double(k) / rate;
        double tone = std::sin(kTau * freq * t) + 0.25 * std::sin(kTau * 2 * freq * t);
        out[first + k] += float(gain * tone * envelope(t, 0.008, length, 3.5));
    }
}

std::vector<float> complete(int rate) {
    // C5 E5 G5 C6, each a little after the last, the top one left to ring.
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    const double step = 0.11;
    std::vector<float> out(std::size_t((3 * step + 0.6) * rate));
    for (int n = 0; n < 4; ++n) addNote(out, rate, n * step, notes[n], n == 3 ? 0.6 : 0.35, 0.24);
    return out;
}

std::vector<float> music(int rate) {
    // Eight notes of the A minor pentatonic over a quiet drone, 0.4 s each;
    // every note (and the drone) fades to zero inside the phrase, so it loops cleanly.
    const double beat = 0.4;
    const double notes[] = {440.0, 523.25, 587.33, 659.25, 587.33, 523.25, 440.0, 392.0};
    std::vector<float> out(std::size_t(8 * beat * rate));
    for (int n = 0; n < 8; ++n) addNote(out, rate, n * beat, notes[n], beat, 0.16);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        double swell = std::sin(std::numbers::pi * t / (8 * beat));  // zero at both ends
        out[i] += float(0.05 * swell * std::sin(kTau * 110 * t));
    }
    return out;
}

std::string_view baseName(std::string_view name) {
    if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return name;
}

}  // namespace

const std::vector<std::string>& knownClipNames() {
    static const std::vector<std::string> names = {"swipe", "fail", "complete", "music", "bump"};
    return names;
}

std::shared_ptr<const SoundClip> synthesizeClip(std::string_view name, int sampleRate) {
    if (sampleRate <= 0) return nullptr;
    name = baseName(name);
    auto clip = std::make_shared<SoundClip>();
    clip->sampleRate = sampleRate;
    if (name == "swipe") clip->samples = swipe(sampleRate);
    else if (name == "fail") clip->samples = fail(sampleRate);
    else if (name == "complete") clip->samples = complete(sampleRate);
    else if (name == "music") clip->samples = music(sampleRate);
    else if (name == "bump") clip->samples = bump(sampleRate);
    else return nullptr;
    return clip;
}

void Mixer::play(std::shared_ptr<const SoundClip> clip, float gain) {
    if (!clip || clip->samples.empty()) return;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({std::move(clip), 0, gain});
}

void Mixer::loop(std::shared_ptr<const SoundClip> clip, float gain) {
    if (clip && clip->samples.empty()) clip = nullptr;
    loop_ = {std::move(clip), 0, gain};
}

void Mixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames, 0.0f);
    if (loop_.clip) {
        const auto& s = loop_.clip->samples;
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] += loop_.gain * s[loop_.position];
            if (++loop_.position == s.size()) loop_.position = 0;
        }
    }
    for (Voice& v : voices_) {
        const auto& s = v.clip->samples;
        std::size_t n = std::min(frames, s.size() - v.position);
        for (std::size_t i = 0; i < n; ++i) out[i] += v.gain * s[v.position + i];
        v.position += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.position >= v.clip->samples.size(); });
    // Soft limit: clean below 0.5, never past 1 however many voices stack.
    for (std::size_t i = 0; i < frames; ++i) {
        float x = out[i];
        float a = std::fabs(x);
        if (a > 0.5f) out[i] = std::copysign(0.5f + 0.5f * std::tanh((a - 0.5f) * 2.0f), x);
    }
}

}  // namespace tumble
