#pragma once
#include <SDL.h>

#include <vector>

#include "engine/core/Lru.h"

namespace engine {

// Rounded rectangles as rows of plain rectangles, worked out once per size and radius: SDL fills
// those fast and without the seams its software triangle rasteriser leaves along shared edges, and
// nothing overlaps, so a translucent colour blends once.
class ShapeCache {
public:
    static constexpr size_t kShapes = 64;
    // The rows of a w x h rectangle with corners of radius r, relative to its top left.
    const std::vector<SDL_Rect>& roundedRows(int w, int h, int r);

private:
    Lru<std::vector<SDL_Rect>> rows_{kShapes};
};

}  // namespace engine
