// The bare SDL programs the player is measured against: linked with SDL and SDL_image only.
//   lumetto-bare-sdl png FILE       start, draw one 540 x 960 frame, save it as PNG, quit
//   lumetto-bare-sdl window SECONDS the cheapest SDL window of that size (its surface, no GL),
//                                   cleared and shown 60 times a second
//   lumetto-bare-sdl first-frame    that window, its first frame shown, quit
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kW = 540, kH = 960;

int png(const char* path) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    SDL_SetRenderDrawColor(r, 30, 42, 90, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    const int rc = IMG_SavePNG(s, path) == 0 ? 0 : 1;
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    SDL_Quit();
    return rc;
}

int window(double seconds) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
    SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
    if (!s) return 1;
    const Uint64 start = SDL_GetTicks64();
    Uint64 frame = 0;
    while (SDL_GetTicks64() - start < seconds * 1000) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 30, 42, 90));
        SDL_UpdateWindowSurface(w);
        ++frame;
        const Uint64 next = start + frame * 1000 / 60;
        const Uint64 now = SDL_GetTicks64();
        if (next > now) SDL_Delay(static_cast<Uint32>(next - now));
    }
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

int firstFrame() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
    SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
    if (!s) return 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 30, 42, 90));
    SDL_UpdateWindowSurface(w);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "png") == 0) return png(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "window") == 0) return window(std::atof(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "first-frame") == 0) return firstFrame();
    std::fprintf(stderr, "usage: lumetto-bare-sdl png FILE | window SECONDS | first-frame\n");
    return 2;
}
