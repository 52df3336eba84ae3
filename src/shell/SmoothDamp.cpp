/*
 * Advances a damped spring by one time step, using a polynomial in place of the exponential decay.
 * The caller keeps velocity between calls, and it is rewritten here on each one.
 */
#include "shell/SmoothDamp.h"

#include <algorithm>
#include <cmath>

namespace {
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
    const float s = std::max(0.0001f, smoothTime);
    const float omega = 2.f / s;
    const float x = omega * deltaTime;
    // Approximates exp(-x): smoothTime 0.3 and a step of 0.02 give x = 0.133 and e = 0.875.
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vec3 change = current - target;
    const float maxChange = maxSpeed * s;
    const float length = std::sqrt(dot(change, change));
    // Limits the distance, and so the speed; with the default infinite maxSpeed this never
    // applies.
    if (length > maxChange) change = change * (maxChange / length);
    const Vec3 shiftedTarget = current - change;

    const Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vec3 result = shiftedTarget + (change + temp) * e;

    // A positive product means the step went past the target, so it lands there and stops.
    if (dot(target - current, result - target) > 0) {
        result = target;
        velocity = {};
    }
    return result;
}
