/*
 * Holds sound back until the browser lets it run. Gesture listeners keep resuming SDL's audio
 * context; until it runs, loop() parks its clip in waiting_, and poll() hands it to SDL
 * afterwards.
 */
#include "platform/web/web_audio.h"

#include <emscripten.h>

extern "C" void tumble_sdl_helpers();  // library.js: links in what SDL's audio needs

namespace tumble {

namespace {

EM_JS(void, tumble_audio_unlock_on_gesture, (), {
    var events = ['touchend', 'pointerup', 'mouseup', 'click', 'keydown'];
    function context() { return Module.SDL2 && Module.SDL2.audioContext; }
    function unlock() {
        // Looked up at each event, as the context may not exist yet when the listeners are added.
        var ctx = context();
        if (!ctx) return;
        if (ctx.state === 'running') {
            // The capture flag must match the one used for adding, or the listeners would stay.
            events.forEach(function(e) { document.removeEventListener(e, unlock, true); });
            return;
        }
        // A refused resume is ignored, since the next gesture tries again.
        ctx.resume().catch(function() {});
    }
    events.forEach(function(e) { document.addEventListener(e, unlock, true); });
});

EM_JS(int, tumble_audio_running, (), {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    return ctx && ctx.state === 'running' ? 1 : 0;
});

}  // namespace

WebAudio::WebAudio() : sdl_(std::make_unique<SdlAudio>()) {
    tumble_sdl_helpers();
    tumble_audio_unlock_on_gesture();
}

bool WebAudio::running() const { return tumble_audio_running() != 0; }

void WebAudio::play(const AudioClip& clip) {
    if (running()) sdl_->play(clip);
}

void WebAudio::loop(const AudioClip& clip) {
    if (!running()) {
        waiting_ = clip;
        return;
    }
    // Otherwise poll() would later start the older loop over this one.
    waiting_.reset();
    sdl_->loop(clip);
}

void WebAudio::stopLoop() {
    // A loop stopped before the first tap must not start with it.
    waiting_.reset();
    sdl_->stopLoop();
}

void WebAudio::poll() {
    if (!waiting_ || !running()) return;
    AudioClip clip = std::move(*waiting_);
    waiting_.reset();
    sdl_->loop(clip);
}

}  // namespace tumble
