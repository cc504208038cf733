#pragma once
// An audio output that a scene can be given before the real one exists: the
// windowed run loads its scene on a second thread while SDL's audio starts
// on the main thread (SDL's subsystems start on one thread). What the scene
// asks for until then - the music that should be looping, the sounds played -
// goes to the real output when it is attached, in the order asked; after
// that every call goes straight through, until it is detached again.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/services.h"

namespace tumble {

class LateAudio : public AudioOutput {
public:
    void play(const AudioClip& clip) override {
        if (out_) out_->play(clip);
        else if (!detached_) plays_.push_back(clip);
    }
    void loop(const AudioClip& clip) override {
        if (out_) out_->loop(clip);
        else if (!detached_) loop_ = clip;
    }
    void stopLoop() override {
        if (out_) out_->stopLoop();
        else loop_.reset();
    }
    // Once; null leaves it silent (and drops what was asked).
    void attach(std::unique_ptr<AudioOutput> out) {
        out_ = std::move(out);
        if (out_ && loop_) out_->loop(*loop_);
        if (out_)
            for (const AudioClip& clip : plays_) out_->play(clip);
        loop_.reset();
        plays_.clear();
    }
    AudioOutput* attached() const { return out_.get(); }
    // Hands the output back (to be closed while the scene closes); from
    // then on everything asked goes nowhere.
    std::unique_ptr<AudioOutput> detach() {
        detached_ = true;
        loop_.reset();
        plays_.clear();
        return std::move(out_);
    }

private:
    std::unique_ptr<AudioOutput> out_;
    std::optional<AudioClip> loop_;
    std::vector<AudioClip> plays_;
    bool detached_ = false;
};

}  // namespace tumble
