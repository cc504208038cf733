#pragma once
// Sound output through an SDL audio device: one-shot clips mixed over each
// other in the device's callback. Clips are made in code (sound_synth.h) the
// first time they play. Without an audio device the backend says so once on
// standard error and stays silent.

#include <map>
#include <memory>
#include <string>

#include "platform/sound_synth.h"
#include "runtime/services.h"

namespace tumble {

class SdlAudio : public AudioOutput {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const AudioClip& clip) override;
    void loop(const AudioClip& clip) override;
    void stopLoop() override;
    bool hasDevice() const { return device_ != 0; }
    // Closes the device, which SDL does only once its last buffers have
    // played (tens of milliseconds): another thread may do it while no
    // other call is made on this backend. Silent from then on; the
    // destructor closes it if this was not called.
    void closeDevice();
    // The rate asked of the device (it may give another).
    static constexpr int kRate = 48000;
    // Takes clips made beforehand (on another thread, say: the music alone
    // takes milliseconds to make), by name, so that they are not made on
    // their first play; clips of another rate than the device's are left.
    void adoptClips(const std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>>& clips);

private:
    static void callback(void* self, unsigned char* stream, int bytes);
    std::shared_ptr<const SoundClip> clipFor(const AudioClip& clip);

    unsigned device_ = 0;  // SDL_AudioDeviceID; 0: silent
    bool subsystem_ = false;
    int sampleRate_ = 0;
    Mixer mixer_;  // touched under SDL_LockAudioDevice only
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
    std::map<std::string, bool, std::less<>> unknownReported_;
};

}  // namespace tumble
