#pragma once
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class Package;

// Sound effects through SDL2_mixer, which is loaded with the device. Without an audio device or
// without the library it stays silent. The device is opened by openDevice (the engine calls it
// once the first frame is shown: opening it takes tens of milliseconds) or by the first sound.
class Audio {
public:
    explicit Audio(const Package* package, bool enableDevice,
                   const std::string& mixerLibrary = "libSDL2_mixer-2.0.so.0");
    ~Audio();
    void play(const std::string& clip, float volume);
    void stopAll();
    // Opens the device when enabled and not tried yet; a failed try is not repeated.
    void openDevice();
    bool hasDevice() const { return open_; }
    // Tests: every clip asked for, in order. Off in the game, where it would grow without end.
    bool recordPlays = false;
    std::vector<std::string> played;

private:
    struct Mixer;
    Mix_Chunk* load(const std::string& clip);
    const Package* package_;
    std::string mixerLibrary_;
    bool wanted_ = false;  // enabled and not tried yet
    const Mixer* mix_ = nullptr;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace engine
