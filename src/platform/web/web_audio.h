#pragma once
// Sound in the browser: the SDL backend (Web Audio underneath), started on
// the player's first tap, click or key. Phones' browsers keep a page's
// audio suspended until a gesture that counts as the user's (a finger
// lifting, a click, a key), and a finger landing does not count; SDL's own
// unlock listens to that one only once, so the page keeps trying until the
// sound runs. One-shot clips played before that are dropped, not saved up
// for the first tap; a looping clip (music) waits and starts with it.

#include <memory>
#include <optional>

#include "platform/sdl_audio.h"

namespace tumble {

class WebAudio : public AudioOutput {
public:
    WebAudio();
    void play(const AudioClip& clip) override;
    // The loop is kept while the sound waits for the first tap, and starts
    // with it: its samples are made then too (the music's take tens of
    // milliseconds in a browser that has not yet optimised the code, and
    // they would otherwise be made during the first frame, for no one to hear).
    void loop(const AudioClip& clip) override;
    void stopLoop() override;
    bool running() const;
    // Starts the loop that waits, once the sound runs; the page calls it every frame.
    void poll();

private:
    std::unique_ptr<SdlAudio> sdl_;
    std::optional<AudioClip> waiting_;
};

}  // namespace tumble
