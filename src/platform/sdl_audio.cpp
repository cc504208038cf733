/*
 * Plays synthesised clips through one mono float SDL device, mixing them in SDL's audio callback.
 * play() and loop() look a clip up by name in a cache, making it on first use, and hand it to the
 * mixer under the device lock, which the callback also runs under. If the subsystem or device
 * cannot be opened, device_ stays 0 and the playing calls return at once.
 */
#include "platform/sdl_audio.h"

#include <SDL.h>

#include <iostream>

namespace tumble {

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "tumble: no audio (" << SDL_GetError() << "); playing without sound\n";
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms: a swipe sounds with the roll, not after it
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    // Only the rate may differ from the request, so the callback can count on mono floats, while
    // clips are made at the rate the device gave.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        std::cerr << "tumble: no audio device (" << SDL_GetError() << "); playing without sound\n";
        return;
    }
    sampleRate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    // The callback uses mixer_, so the device must close before the members are destroyed.
    closeDevice();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::closeDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

std::shared_ptr<const SoundClip> SdlAudio::clipFor(const AudioClip& clip) {
    auto it = clips_.find(clip.name);
    // A null result is cached too, so an unknown name is tried and reported once.
    if (it == clips_.end()) it = clips_.emplace(clip.name, synthesizeClip(clip.name, sampleRate_)).first;
    if (!it->second) {
        if (!unknownReported_[clip.name])
            std::cerr << "tumble: no sound for clip '" << clip.name << "'; it plays silently\n";
        unknownReported_[clip.name] = true;
    }
    return it->second;
}

void SdlAudio::adoptClips(const std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>>& clips) {
    for (const auto& [name, clip] : clips)
        if (clip && clip->sampleRate == sampleRate_) clips_.emplace(name, clip);
}

void SdlAudio::play(const AudioClip& clip) {
    if (!device_) return;
    auto sound = clipFor(clip);
    if (!sound) return;
    SDL_LockAudioDevice(device_);
    mixer_.play(std::move(sound));
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::loop(const AudioClip& clip) {
    if (!device_) return;
    // Looked up before locking, so that making a clip does not hold up the callback. A null clip
    // still reaches the mixer, as in stopLoop().
    auto sound = clipFor(clip);
    SDL_LockAudioDevice(device_);
    mixer_.loop(std::move(sound));
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::stopLoop() {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.loop(nullptr);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::callback(void* self, unsigned char* stream, int bytes) {
    // SDL holds the device lock while it calls us.
    auto* audio = static_cast<SdlAudio*>(self);
    audio->mixer_.mix(reinterpret_cast<float*>(stream), std::size_t(bytes) / sizeof(float));
}

}  // namespace tumble
