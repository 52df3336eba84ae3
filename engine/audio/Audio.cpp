/*
 * Plays sound effects, and does nothing audible once opening the device has failed. A play opens
 * the device on demand, fetches the decoded chunk by clip name and starts it on a free channel.
 * While open_ is false, mix_ may be null or its device closed, so mixer calls after opening depend
 * on that flag.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/io/Package.h"

namespace engine {

// SDL2_mixer is opened with the audio device: a headless start never maps it and the codec
// libraries it pulls in.
#define LUMETTO_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudio)               \
    X(Mix_CloseAudio) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_VolumeChunk) X(Mix_PlayChannel) X(Mix_HaltChannel)

struct Audio::Mixer {
    static constexpr const char* kFeature = "audio";
    LUMETTO_LIBRARY_API(LUMETTO_MIXER_FUNCTIONS)
};

#ifdef __EMSCRIPTEN__
namespace {
// The browser build links SDL2_mixer in.
#define LUMETTO_MIXER_ENTRY(f) {#f, reinterpret_cast<void*>(&::f)},
void provideLinkedMixer(const std::string& soname) {
    SharedLibrary::provide(soname, {LUMETTO_MIXER_FUNCTIONS(LUMETTO_MIXER_ENTRY)});
}
}  // namespace
#endif

Audio::Audio(const Package* package, bool enableDevice, const std::string& mixerLibrary)
    : package_(package), mixerLibrary_(mixerLibrary), wanted_(enableDevice) {}

void Audio::openDevice() {
    if (!wanted_) return;
    // Cleared before the attempt, so that each early return below makes the failure final.
    wanted_ = false;
#ifdef __EMSCRIPTEN__
    provideLinkedMixer(mixerLibrary_);
#endif
    mix_ = loadLibraryApi<Mixer>(mixerLibrary_);
    if (!mix_) return;  // the loader said why; silent
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn(std::string("audio: no sound device, playing silently (") + SDL_GetError() + ")");
        return;
    }
    if (mix_->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::warn(std::string("audio: no sound device, playing silently (") + SDL_GetError() + ")");
        // The destructor returns early while open_ is false, so the subsystem has to be shut down
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
}

Audio::~Audio() {
    // Chunks are only ever made with the device open.
    if (!open_) return;
    // A null entry marks a clip that failed to load. Chunks are freed before the mixer closes, the
    // reverse of the order of creation.
    for (auto& [_, c] : chunks_)
        if (c) mix_->Mix_FreeChunk(c);
    mix_->Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* Audio::load(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    auto bytes = package_ ? package_->read(clip) : std::nullopt;
    if (!bytes)
        log::warn("audio: no clip '" + clip + "' in the package");
    else {
        chunk = mix_->Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
        if (!chunk) log::warn("audio: cannot decode '" + clip + "': " + SDL_GetError());
    }
    // Failures are stored too, as null: a missing clip is read and logged once, not at each play.
    chunks_[clip] = chunk;
    return chunk;
}

void Audio::play(const std::string& clip, float volume) {
    if (recordPlays) played.push_back(clip);
    openDevice();
    if (!open_) return;
    if (Mix_Chunk* c = load(clip)) {
        // Volume belongs to the chunk, so this also changes copies still sounding. 0.5 gives 64 of
        // 128.
        mix_->Mix_VolumeChunk(c, int(volume * MIX_MAX_VOLUME));
        // -1 takes the first free channel, and 0 means no repeats.
        mix_->Mix_PlayChannel(-1, c, 0);
    }
}

void Audio::stopAll() {
    if (open_) mix_->Mix_HaltChannel(-1);
}

}  // namespace engine
