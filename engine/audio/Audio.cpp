#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"
#include "engine/io/Package.h"

namespace engine {

Audio::Audio(const Package* package, bool enableDevice) : package_(package) {
    if (!enableDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::warn(std::string("audio: no sound device, playing silently (") + SDL_GetError() + ")");
        return;
    }
    open_ = true;
}

Audio::~Audio() {
    for (auto& [_, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Mix_Chunk* Audio::load(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    auto bytes = package_ ? package_->read(clip) : std::nullopt;
    if (!bytes) log::warn("audio: no clip '" + clip + "' in the package");
    else {
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
        if (!chunk) log::warn("audio: cannot decode '" + clip + "': " + Mix_GetError());
    }
    chunks_[clip] = chunk;
    return chunk;
}

void Audio::play(const std::string& clip, float volume) {
    if (recordPlays) played.push_back(clip);
    if (!open_) return;
    if (Mix_Chunk* c = load(clip)) {
        Mix_VolumeChunk(c, int(volume * MIX_MAX_VOLUME));
        Mix_PlayChannel(-1, c, 0);
    }
}

void Audio::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

}  // namespace engine
