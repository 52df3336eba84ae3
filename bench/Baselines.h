#pragma once
// Baselines shared by the benchmark programs.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// A bare SDL software frame that clears and presents, at the size of the frames it is compared with.
inline void bareSdlFrame(benchmark::State& state, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 30, 42, 90, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}

// A folder in the temporary directory that goes with its owner: benchmarks leave nothing behind.
struct BenchDir {
    std::filesystem::path path;
    explicit BenchDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("lumetto-bench-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
};
