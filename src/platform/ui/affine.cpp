/*
 * Builds 3x4 placement matrices and chains them; the fourth row, 0 0 0 1, is implied and not
 * stored.
 */
#include "platform/ui/affine.h"

namespace Platform::UI {

// Expects a unit quaternion. Each rotation column is multiplied by one scale component, so scaling
// happens before rotation.
Affine Affine::FromTrs(Vector3 t, Quaternion q, Vector3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Affine a;
    a.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
    a.m[0][1] = 2 * (xy - wz) * s.y;
    a.m[0][2] = 2 * (xz + wy) * s.z;
    a.m[0][3] = t.x;
    a.m[1][0] = 2 * (xy + wz) * s.x;
    a.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
    a.m[1][2] = 2 * (yz - wx) * s.z;
    a.m[1][3] = t.y;
    a.m[2][0] = 2 * (xz - wy) * s.x;
    a.m[2][1] = 2 * (yz + wx) * s.y;
    a.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
    a.m[2][3] = t.z;
    return a;
}

// Applies `b` first, then `a`, so a parent's matrix goes on the left.
Affine operator*(const Affine& a, const Affine& b) {
    Affine r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            // The implied last row of `b` brings in the translation of `a` for column 3 alone.
            if (j == 3) {
                v += a.m[i][3];
            }
            r.m[i][j] = v;
        }
    }
    return r;
}

}  // namespace Platform::UI
