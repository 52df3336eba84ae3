#pragma once
#include <limits>

// A position on a control: local x, y and depth.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

// Critically damped smoothing toward target, the step the menu panel and Appear take on every fixed step.
// velocity carries from call to call; the result never overshoots the target.
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed = std::numeric_limits<float>::infinity(), float deltaTime = 0.02f);
