/*
 * Turns angles in degrees into quaternions and back, and applies them to vectors. euler()
 * multiplies three axis turns in the order y, x, z, and toEuler() solves for exactly that product,
 * so the two must change together.
 */
#include "runtime/math.h"

#include <numbers>

namespace tumble {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign, so -90 becomes 270 here. A tiny negative such as -1e-9 rounds up to
    // exactly 360, which the next line turns into 0.
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vec3 Vec3::normalized() const {
    float len = length();
    if (len <= 1e-5f) return {};
    return *this / len;
}

Vec3 Vec3::cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return Quat{n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(const Vec3& d) {
    return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

Vec3 Quat::toEuler() const {
    // Inverse of Ry * Rx * Rz: x from the matrix element m12, then y and z.
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, where asin would give NaN.
    sinX = std::fmax(-1.0f, std::fmin(1.0f, sinX));
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: fold the z turn into y.
        ex = std::asin(sinX);
        // Near x = 90 only y minus z is defined, so y 50 with z 20 reads back as y 30 and z 0.
        // Near -90 it is their sum.
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg)};
}

// The right operand turns first: (a * b) * v equals a * (b * v).
Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    // Gives the same result as q * v * inverse(q) with fewer multiplications, but holds only for a
    // unit quaternion.
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

Quat Quat::normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len <= 1e-12f) return identity();
    return {x / len, y / len, z / len, w / len};
}

}  // namespace tumble
