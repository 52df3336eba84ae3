#pragma once
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class Package;

// Sound effects through SDL2_mixer. Without an audio device it stays silent but still records what played.
class Audio {
public:
    explicit Audio(const Package* package, bool enableDevice);
    ~Audio();
    void play(const std::string& clip, float volume);
    void stopAll();
    bool hasDevice() const { return open_; }
    std::vector<std::string> played;  // every clip asked for, in order

private:
    Mix_Chunk* load(const std::string& clip);
    const Package* package_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace engine
