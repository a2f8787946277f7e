/*
 * Builds, blends and applies rotations, and composes and inverts the matrices that place nodes in
 * the world. Angles enter and leave in degrees, while the quaternions are built from half angles
 * in radians. Euler and EulerAngles share one axis order and must change together. Matrices are
 * indexed m[column][row], with the translation in column 3. Input without a usable direction,
 * length or inverse gives the identity instead of a division by zero.
 */
#include "platform/quaternion.h"

#include <algorithm>
#include <cmath>

namespace quorrel {

namespace {
constexpr float DegToRad = 3.14159265358979323846f / 180.0f;
constexpr float RadToDeg = 180.0f / 3.14159265358979323846f;

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0)
        d += 360.0f;
    // fmod of a tiny negative value rounds up to exactly 360.
    return d >= 360.0f ? 0.0f : d;
}
} // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    float hx = xDegrees * DegToRad * 0.5f, hy = yDegrees * DegToRad * 0.5f, hz = zDegrees * DegToRad * 0.5f;
    Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
    Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
    Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
    // Applied to a vector, this turns about z first, then x, then y.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 a = axis.Normalized();
    if (a == Vector3::Zero())
        return Identity();
    float h = degrees * DegToRad * 0.5f, s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero())
        return Identity();
    Vector3 r = Cross(up, f).Normalized();
    if (r == Vector3::Zero()) // looking straight along `up`: any right will do, pick a stable one
        r = Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), f).Normalized();
    // f and r are perpendicular unit vectors, so u already has unit length.
    Vector3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times a component that is known to be large enough. Looking
    // along -z with up +y gives a trace of -1 and w = 0, so this branch would divide by zero; the
    // m11 branch gets s = 4 and the quaternion (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating all four parts leaves the rotation the same.
    if (cosom < 0) { // take the short way round
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // Nearly equal rotations make sinom vanish, so they blend linearly and the final Normalized
    // restores the length. This also keeps a cosine rounded above 1 away from acos.
    if (cosom > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        float omega = std::acos(cosom), sinom = std::sin(omega);
        // Halfway from the identity to 90 degrees about y, omega is 45 degrees and both weights
        // are 0.541, so y becomes 0.541 * 0.707 = 0.383, the sine of 22.5: a turn of 45 degrees.
        k0 = std::sin((1 - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    return Quaternion(a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1).Normalized();
}

Vector3 Quaternion::EulerAngles() const {
    // In the y, x, z order this matrix element is minus the sine of the x angle; rounding can push
    // it past 1, hence the clamp before asin.
    float r12 = 2 * (y * z - w * x);
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float ax = std::asin(sx), ay, az;
    if (std::fabs(sx) < 0.99999f) {
        float r02 = 2 * (x * z + w * y), r22 = 1 - 2 * (x * x + y * y);
        float r10 = 2 * (x * y + w * z), r11 = 1 - 2 * (x * x + z * z);
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else { // gimbal lock: put all of the turn about y
        float r20 = 2 * (x * z - w * y), r00 = 1 - 2 * (y * y + z * z);
        // At x = 90 only y - z can be recovered: Euler(90, 30, 10) reads back as about (90, 20,
        // 0), the same rotation.
        ay = std::atan2(-r20, r00);
        az = 0;
    }
    return {Wrap360(ax * RadToDeg), Wrap360(ay * RadToDeg), Wrap360(az * RadToDeg)};
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f)
        return Identity();
    return {x / n, y / n, z / n, w / n};
}

// Equals q * v * conjugate(q) for a unit quaternion; any other length would distort the result.
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u(x, y, z);
    Vector3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

float Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as the same rotation, so the result lies within 0..180
    // degrees.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * RadToDeg;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r;
    // Most nodes are unrotated; the identity turns each axis onto itself bit for bit.
    const bool unrotated = rotation.x == 0 && rotation.y == 0 && rotation.z == 0 && rotation.w == 1 &&
                           !std::signbit(rotation.x) && !std::signbit(rotation.y) && !std::signbit(rotation.z);
    // A negative zero in the rotation takes the full product, as it could change the sign of a
    // zero in the result.
    Vector3 cx = (unrotated ? Vector3::Right() : rotation * Vector3::Right()) * scale.x;
    Vector3 cy = (unrotated ? Vector3::Up() : rotation * Vector3::Up()) * scale.y;
    Vector3 cz = (unrotated ? Vector3::Forward() : rotation * Vector3::Forward()) * scale.z;
    r.m[0][0] = cx.x, r.m[0][1] = cx.y, r.m[0][2] = cx.z;
    r.m[1][0] = cy.x, r.m[1][1] = cy.y, r.m[1][2] = cy.z;
    r.m[2][0] = cz.x, r.m[2][1] = cz.y, r.m[2][2] = cz.z;
    r.m[3][0] = position.x, r.m[3][1] = position.y, r.m[3][2] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    // The product applies `o` first, so a parent's matrix goes on the left of its child's.
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c][row] = m[0][row] * o.m[c][0] + m[1][row] * o.m[c][1] + m[2][row] * o.m[c][2] + m[3][row] * o.m[c][3];
    return r;
}

Matrix4x4 Matrix4x4::InverseAffine() const {
    // 3x3 part a[row][col].
    float a00 = m[0][0], a01 = m[1][0], a02 = m[2][0];
    float a10 = m[0][1], a11 = m[1][1], a12 = m[2][1];
    float a20 = m[0][2], a21 = m[1][2], a22 = m[2][2];
    // These cofactors are already transposed: c01 belongs in row 0, column 1 of the inverse.
    float c00 = a11 * a22 - a12 * a21, c01 = a02 * a21 - a01 * a22, c02 = a01 * a12 - a02 * a11;
    float c10 = a12 * a20 - a10 * a22, c11 = a00 * a22 - a02 * a20, c12 = a02 * a10 - a00 * a12;
    float c20 = a10 * a21 - a11 * a20, c21 = a01 * a20 - a00 * a21, c22 = a00 * a11 - a01 * a10;
    float det = a00 * c00 + a01 * c10 + a02 * c20;
    // A zero scale on one axis ends here, and so does a uniform scale of 1e-7, whose determinant
    // is 1e-21.
    if (std::fabs(det) < 1e-20f)
        return Identity();
    float inv = 1.0f / det;
    Matrix4x4 r;
    r.m[0][0] = c00 * inv, r.m[1][0] = c01 * inv, r.m[2][0] = c02 * inv;
    r.m[0][1] = c10 * inv, r.m[1][1] = c11 * inv, r.m[2][1] = c12 * inv;
    r.m[0][2] = c20 * inv, r.m[1][2] = c21 * inv, r.m[2][2] = c22 * inv;
    Vector3 t = Translation();
    // Undoing A * p + t takes -(inverse A) * t as translation: scale 2 at x = 10 gives scale 0.5
    // and x = -5.
    Vector3 it = r.MultiplyVector(t);
    r.m[3][0] = -it.x, r.m[3][1] = -it.y, r.m[3][2] = -it.z;
    return r;
}

} // namespace quorrel
