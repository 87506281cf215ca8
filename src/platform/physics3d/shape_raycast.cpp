#include "platform/physics3d/shape_raycast.h"

#include <array>
#include <cmath>
#include <limits>

namespace Platform {
namespace {

// Computed in double precision: the inputs are floats, the squares and differences are not.
using D3 = std::array<double, 3>;

D3 ToD(Vector3 v) {
    return {v.x, v.y, v.z};
}

double Dot(const D3& a, const D3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vector3 ToVector(const D3& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

std::optional<ShapeHit> Within(double t, double maxDistance, Vector3 normal) {
    if (t < 0 || t > maxDistance) {
        return std::nullopt;
    }
    return ShapeHit{static_cast<float>(t), normal.Normalized(), -1};
}

// The entering distance of the ray into the sphere of `radius` around `center`, when the origin is outside.
std::optional<double> SphereEntry(const D3& origin, const D3& direction, const D3& center, double radius) {
    const D3 m{origin[0] - center[0], origin[1] - center[1], origin[2] - center[2]};
    const double b = Dot(m, direction);
    const double c = Dot(m, m) - radius * radius;
    const double discriminant = b * b - c;
    if (discriminant < 0) {
        return std::nullopt;
    }
    const double t = -b - std::sqrt(discriminant);
    return t >= 0 ? std::optional<double>(t) : std::nullopt;
}

// The squared distance from `point` to the segment from -halfHeight to +halfHeight on `axis`.
double SqrDistanceToSegment(const D3& point, double halfHeight, int axis) {
    D3 nearest{0, 0, 0};
    nearest[axis] = std::fmax(-halfHeight, std::fmin(halfHeight, point[axis]));
    const D3 d{point[0] - nearest[0], point[1] - nearest[1], point[2] - nearest[2]};
    return Dot(d, d);
}

// The entering distance into the side of the infinite cylinder around `axis`, kept only where it lies
// between the two end caps.
std::optional<double> CylinderEntry(const D3& origin, const D3& direction, double radius, double halfHeight,
                                    int axis) {
    D3 o = origin;
    D3 d = direction;
    o[axis] = 0;
    d[axis] = 0;
    const double a = Dot(d, d);
    if (a < 1e-18) {
        return std::nullopt;  // along the axis: only the end spheres can be hit
    }
    const double b = Dot(o, d);
    const double c = Dot(o, o) - radius * radius;
    const double discriminant = b * b - a * c;
    if (discriminant < 0) {
        return std::nullopt;
    }
    const double t = (-b - std::sqrt(discriminant)) / a;
    const double along = origin[axis] + t * direction[axis];
    if (t < 0 || along < -halfHeight || along > halfHeight) {
        return std::nullopt;
    }
    return t;
}

}  // namespace

std::optional<ShapeHit> ShapeRaycast::Box(Vector3 origin, Vector3 direction, float maxDistance,
                                          Vector3 halfExtents) {
    const D3 o = ToD(origin);
    const D3 d = ToD(direction);
    const D3 h = ToD(halfExtents);
    if (std::fabs(o[0]) < h[0] && std::fabs(o[1]) < h[1] && std::fabs(o[2]) < h[2]) {
        return std::nullopt;
    }
    double near = -std::numeric_limits<double>::infinity();
    double far = std::numeric_limits<double>::infinity();
    int nearAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12) {
            if (o[i] < -h[i] || o[i] > h[i]) {
                return std::nullopt;
            }
            continue;
        }
        double t1 = (-h[i] - o[i]) / d[i];
        double t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        if (t1 > near) {
            near = t1;
            nearAxis = i;
        }
        far = std::fmin(far, t2);
    }
    if (nearAxis < 0 || near > far) {
        return std::nullopt;
    }
    D3 normal{0, 0, 0};
    normal[nearAxis] = d[nearAxis] > 0 ? -1 : 1;
    return Within(near, maxDistance, ToVector(normal));
}

std::optional<ShapeHit> ShapeRaycast::Sphere(Vector3 origin, Vector3 direction, float maxDistance,
                                             float radius) {
    const D3 o = ToD(origin);
    if (Dot(o, o) < static_cast<double>(radius) * radius) {
        return std::nullopt;
    }
    const std::optional<double> t = SphereEntry(o, ToD(direction), {0, 0, 0}, radius);
    if (!t) {
        return std::nullopt;
    }
    return Within(*t, maxDistance, origin + direction * static_cast<float>(*t));
}

std::optional<ShapeHit> ShapeRaycast::Capsule(Vector3 origin, Vector3 direction, float maxDistance,
                                              float radius, float halfHeight, int axis) {
    const D3 o = ToD(origin);
    const D3 d = ToD(direction);
    const double r = radius;
    if (SqrDistanceToSegment(o, halfHeight, axis) < r * r) {
        return std::nullopt;
    }
    // The capsule is the union of a cylinder and two spheres, and the origin lies outside all three: the
    // first entry into the capsule is the first entry into any of them.
    double best = std::numeric_limits<double>::infinity();
    D3 bestCenter{0, 0, 0};
    if (const auto t = CylinderEntry(o, d, r, halfHeight, axis)) {
        best = *t;
        bestCenter[axis] = o[axis] + *t * d[axis];
    }
    for (const double end : {-static_cast<double>(halfHeight), static_cast<double>(halfHeight)}) {
        D3 center{0, 0, 0};
        center[axis] = end;
        if (const auto t = SphereEntry(o, d, center, r); t && *t < best) {
            best = *t;
            bestCenter = center;
        }
    }
    if (!std::isfinite(best)) {
        return std::nullopt;
    }
    const D3 point{o[0] + best * d[0], o[1] + best * d[1], o[2] + best * d[2]};
    return Within(best, maxDistance,
                  ToVector({point[0] - bestCenter[0], point[1] - bestCenter[1], point[2] - bestCenter[2]}));
}

}  // namespace Platform
