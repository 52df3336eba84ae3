#pragma once
#include "engine/render/Types.h"

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
};

// A UI rectangle in reference pixels of the 1080 x 1920 portrait canvas, y growing downwards.
// Anchors are fractions of the parent's rectangle; `pos` moves the pivot away from the anchor point,
// `size` is added to the anchors' span (so stretched anchors with size 0 fill the parent).
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 pos{0, 0};
    Vec2 size{100, 100};
    float z = 0;
    Vec2 scale{1, 1};

    RectF resolve(const RectF& parent) const {
        float ax0 = parent.x + parent.w * anchorMin.x, ax1 = parent.x + parent.w * anchorMax.x;
        float ay0 = parent.y + parent.h * anchorMin.y, ay1 = parent.y + parent.h * anchorMax.y;
        float w = (ax1 - ax0) + size.x, h = (ay1 - ay0) + size.y;
        float px = ax0 + (ax1 - ax0) * pivot.x + pos.x;
        float py = ay0 + (ay1 - ay0) * pivot.y + pos.y;
        w *= scale.x;
        h *= scale.y;
        return RectF{px - w * pivot.x, py - h * pivot.y, w, h};
    }
};

}  // namespace engine
