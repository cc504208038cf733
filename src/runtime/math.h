#pragma once
// Vectors, rotations and colours of the engine. Angles are degrees; x right,
// y up, z forward. Euler angles compose about z first, then x, then y
// (R = Ry * Rx * Rz) and read back each in [0, 360).

#include <cmath>

namespace tumble {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    friend bool operator==(const Vec3&, const Vec3&) = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Unit vector; a vector of length 1e-5 or less gives zero.
    Vec3 normalized() const;
    static float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 cross(const Vec3& a, const Vec3& b);
    // Component-wise product.
    static Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    // Rotation of `degrees` about `axis` (any length), right-handed.
    static Quat angleAxis(float degrees, const Vec3& axis);
    // From Euler angles in degrees, composed z, then x, then y.
    static Quat euler(const Vec3& degrees);
    // Euler angles in degrees, each in [0, 360).
    Vec3 toEuler() const;

    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    friend bool operator==(const Quat&, const Quat&) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace tumble
