// The bare SDL2 WebAssembly page: a window the size of the canvas at the device pixel ratio, the
// same renderer as the game (WebGL), cleared and presented on each animation frame.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
SDL_Renderer* g_renderer = nullptr;
std::vector<double> g_ms;
int g_frames = 0;

void frame() {
    const double t0 = emscripten_get_now();
    SDL_SetRenderDrawColor(g_renderer, 30, 42, 90, 255);
    SDL_RenderClear(g_renderer);
    SDL_RenderPresent(g_renderer);
    const double ms = emscripten_get_now() - t0;
    if (g_ms.size() < 240)
        g_ms.push_back(ms);
    else
        g_ms[g_frames % 240] = ms;
    // clang-format off
    if (g_frames++ == 0) EM_ASM({ window.lumettoFirstFrame = performance.now(); });
    // clang-format on
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE double bare_frame_median() {
    if (g_ms.empty()) return 0;
    std::vector<double> v = g_ms;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv) {
    const int w = argc > 2 ? std::atoi(argv[1]) : 390, h = argc > 2 ? std::atoi(argv[2]) : 693;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    g_renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!g_renderer) return 1;
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
