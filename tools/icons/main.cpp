// Renders the game's icon (an SVG of ours) into the PNG sizes a desktop icon theme expects:
// lumetto-icons ICON.svg OUTDIR SIZE... writes OUTDIR/<S>x<S>/apps/<name>.png for each size.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/sdl/Backend.h"

namespace fs = std::filesystem;

// Exits with 2 for bad arguments and 1 when reading, rendering or writing fails. Sizes are handled
// in order, so PNGs written before a failing size stay in place.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lumetto-icons ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    const fs::path svg = argv[1], out = argv[2];
    const std::string name = svg.stem().string();
    for (int i = 3; i < argc; ++i) {
        // atoi gives 0 for text that does not begin with a number, so such a size fails the range
        // check.
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "lumetto-icons: size '%s' is not from 8 to 1024\n", argv[i]);
            return 2;
        }
        // Opened anew for each size, so every PNG is drawn from the vector source at its own size,
        // not scaled from another bitmap.
        SDL_RWops* in = SDL_RWFromFile(svg.string().c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "lumetto-icons: cannot read %s: %s\n", svg.string().c_str(), SDL_GetError());
            return 1;
        }
        SDL_Surface* s = IMG_LoadSizedSVG_RW(in, size, size);
        // Closed before the result is tested, so the failure path releases the stream too.
        SDL_RWclose(in);
        if (!s) {
            std::fprintf(stderr, "lumetto-icons: cannot render %s: %s\n", svg.string().c_str(), IMG_GetError());
            return 1;
        }
        const fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        const fs::path png = dir / (name + ".png");
        std::string err;
        const bool ok = engine::savePng(s, png.string(), &err);
        // Freed before ok is tested, for the same reason.
        SDL_FreeSurface(s);
        if (!ok) {
            std::fprintf(stderr, "lumetto-icons: cannot write %s\n", err.c_str());
            return 1;
        }
    }
    return 0;
}
