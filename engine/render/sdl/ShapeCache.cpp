/*
 * Builds a rounded rectangle as one middle block plus a pair of one-pixel rows for each corner
 * line, and keeps the list under the raw bytes of its size and radius.
 */
#include "engine/render/sdl/ShapeCache.h"

#include <cmath>
#include <string>

#include "engine/render/sdl/Resources.h"

namespace engine {

const std::vector<SDL_Rect>& ShapeCache::roundedRows(int w, int h, int radius) {
    std::string key;
    appendRaw(key, w);
    appendRaw(key, h);
    appendRaw(key, radius);
    if (auto* found = rows_.find(key)) return *found;
    std::vector<SDL_Rect> rects;
    if (h > 2 * radius) rects.push_back({0, radius, w, h - 2 * radius});
    for (int j = 0; j < radius; ++j) {
        // Measured at the row's centre: with radius 4, row 0 has dy 3.5, sqrt(16 - 12.25) = 1.94,
        // so the inset is 2.
        const float dy = radius - (j + 0.5f);
        const int inset = radius - static_cast<int>(std::lround(std::sqrt(radius * radius - dy * dy)));
        rects.push_back({inset, j, w - 2 * inset, 1});
        rects.push_back({inset, h - 1 - j, w - 2 * inset, 1});
    }
    return rows_.insert(std::move(key), std::move(rects));
}

}  // namespace engine
