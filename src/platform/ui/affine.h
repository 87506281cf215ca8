// A 3D affine map (rotation, scale and translation) as a 3x4 matrix: how the draw-list builder carries a
// transform's world placement down the tree without walking up to the root for every vertex.
#pragma once

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Platform::UI {

struct Affine {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    // Translation, then rotation, then scale, as a transform places its children.
    static Affine FromTrs(Vector3 translation, Quaternion rotation, Vector3 scale);

    Vector3 Apply(Vector3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }

    friend Affine operator*(const Affine& a, const Affine& b);
};

}  // namespace Platform::UI
