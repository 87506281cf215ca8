/*
 * Renders water ripples on the CPU. The registered passes read their values off a material into
 * Parameters and call Render, which bends the source image by the summed waves of up to three
 * drops and adds reflected light. The wave's shape travels as a texture: BakeGradient writes the
 * curve into it and WaveTable turns its alpha back into heights. Positions are measured from the
 * bottom left and scaled by params1, while bitmap rows run from the top, so Render flips y on the
 * way in and out.
 */
#include "widgets/behaviours/ripple_shaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/shader.h"

using namespace Platform;

namespace {

bool Finite(Vector4 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// The water's height (-1..1) over the phase of the wave, from the gradient's alpha: 2 x texel - 1, bilinear
// between texel centres and clamped at the ends. Built once per pass into storage kept for the next.
class WaveTable {
  public:
    // The storage belongs to the thread, not to the table: a second WaveTable on the same thread
    // would overwrite or move the heights of the first, so only one may be in use at a time. The
    // gradient needs at least one column, which Render checks beforehand.
    explicit WaveTable(const Render::Bitmap& gradient) : last_(gradient.width - 1) {
        thread_local std::vector<float> storage;
        storage.resize(static_cast<size_t>(gradient.width));
        const uint8_t* row = gradient.Row(0);
        for (int i = 0; i < gradient.width; ++i) {
            // The fourth byte of a texel is its alpha: 255 becomes 1, 0 becomes -1, and 128
            // becomes about 0.004, so a middle grey is nearly but not exactly calm.
            storage[static_cast<size_t>(i)] =
                2.0f * static_cast<float>(row[static_cast<size_t>(i) * 4 + 3]) / 255 - 1;
        }
        heights_ = storage.data();
        scale_ = static_cast<float>(gradient.width);
    }
    // `phase` in 0..1.
    float At(float phase) const {
        // Texel centres lie at half positions, hence the - 0.5. In a gradient 4 wide, phase 0.5
        // gives 1.5, halfway between texels 1 and 2; phase 1 gives 3.5, clamped to 3, where `next`
        // is 3 as well.
        const float f = std::clamp(phase * scale_ - 0.5f, 0.0f, static_cast<float>(last_));
        const int i = static_cast<int>(f);
        const int next = std::min(i + 1, last_);
        return heights_[i] + (heights_[next] - heights_[i]) * (f - static_cast<float>(i));
    }

  private:
    const float* heights_ = nullptr;
    float scale_ = 1;
    int last_ = 0;
};

// The premultiplied pixel at (fx, fy) in pixel units from the top left (centres at i + 0.5), bilinear with
// 8-bit weights, clamped to the edges.
void Sample(const Render::Framebuffer& image, float fx, float fy, uint32_t out[4]) {
    const int w = image.Width();
    const int h = image.Height();
    fx = std::clamp(fx - 0.5f, 0.0f, static_cast<float>(w - 1));
    fy = std::clamp(fy - 0.5f, 0.0f, static_cast<float>(h - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    // x1 is an offset from x0 (0 at the right edge, otherwise 1), whereas y1 is a row of its own.
    const int x1 = std::min(x0 + 1, w - 1) - x0;
    const int y1 = std::min(y0 + 1, h - 1);
    const uint32_t wx = static_cast<uint32_t>((fx - static_cast<float>(x0)) * 256.0f);
    const uint32_t wy = static_cast<uint32_t>((fy - static_cast<float>(y0)) * 256.0f);
    const uint8_t* top = image.Row(y0) + static_cast<size_t>(x0) * 4;
    const uint8_t* below = image.Row(y1) + static_cast<size_t>(x0) * 4;
    for (int c = 0; c < 4; ++c) {
        const uint32_t t = top[c] * (256 - wx) + top[x1 * 4 + c] * wx;
        const uint32_t b = below[c] * (256 - wx) + below[x1 * 4 + c] * wx;
        // The weights of the four pixels add up to 256 x 256 = 1 << 16, so the shift brings the
        // sum back to 0..255 and the added half rounds it. The largest sum, 255 << 16 plus that
        // half, fits in 32 bits.
        out[c] = (t * (256 - wy) + b * wy + (1u << 15)) >> 16;
    }
}

// A drop that Render found able to touch the image, in the scaled coordinates; `age` is its time
// since falling.
struct ActiveDrop {
    float x;
    float y;
    float age;
    float inner2;  // the wave lies between these squared distances from the centre
    float outer2;
    float outer;
};

// The water at one point: the summed shift along the drops' radial directions and the summed height.
struct Surface {
    float ox = 0;
    float oy = 0;
    float level = 0;
};

// The wave's shapes span a good part of the image's height, so on a large image its surface is found
// every few columns (up to this many) and interpolated in between; a small image gets every column.
constexpr int MAX_FIELD_STEP = 4;
// One more column per step for each 256 rows: a height of 600 gives step 2, 1080 gives 4, and
// anything below 512 gives 1.
constexpr int ROWS_PER_FIELD_STEP = 256;

Surface Water(const std::array<ActiveDrop, 3>& drops, int active, float delay, const WaveTable& waves,
              float px, float py) {
    Surface s;
    for (int i = 0; i < active; ++i) {
        const ActiveDrop& d = drops[static_cast<size_t>(i)];
        const float dx = px - d.x;
        const float dy = py - d.y;
        const float distance2 = dx * dx + dy * dy;
        // Comparing squares spares calm points the square root.
        if (distance2 > d.outer2 || distance2 < d.inner2) {
            continue;
        }
        const float distance = std::sqrt(distance2);
        // The wave reaches a point later the farther away it is: at age 0.9, distance 0.5 and
        // delay 0.8 the phase is 0.5. It is tested again below because rounding in the squared
        // radii can let a point just outside 0..1 through.
        const float phase = d.age - distance * delay;
        if (phase < 0 || phase > 1) {
            continue;
        }
        const float wave = waves.At(phase);
        // The centre has no radial direction and would divide by zero, so there the drop adds
        // height only.
        if (distance > 0) {
            const float along = wave / distance;
            s.ox += dx * along;
            s.oy += dy * along;
        }
        s.level += wave;
    }
    return s;
}

void Copy(const Render::Framebuffer& source, Render::Framebuffer& destination) {
    if (&source != &destination) {
        destination = source;
    }
}

// Reads a pass's values off its material.
void Pass(const Material& material, const Render::Framebuffer& source, Render::Framebuffer& destination,
          bool simple) {
    RippleShaders::Parameters p;
    if (simple) {
        p.drops[0] = material.GetVector("_Drop");
        p.dropCount = 1;
    } else {
        // These names must match the ones RippleEffect sets on its material, and the order of the
        // components is shared with it too.
        p.drops = {material.GetVector("_Drop1"), material.GetVector("_Drop2"), material.GetVector("_Drop3")};
        p.dropCount = 3;
    }
    p.reflection = material.GetColor("_Reflection");
    p.params1 = material.GetVector("_Params1");
    p.params2 = material.GetVector("_Params2");
    const Texture2D* gradient = material.GetTexture("_GradTex");
    // With no texture or no bitmap the gradient stays null, and Render then copies the image.
    p.gradient = gradient != nullptr && gradient->Bitmap() ? gradient->Bitmap().get() : nullptr;
    RippleShaders::Render(p, source, destination);
}

}  // namespace

void RippleShaders::Register() {
    Shader::RegisterPass(std::string(RIPPLE),
                         [](const Material& m, const Render::Framebuffer& source,
                            Render::Framebuffer& destination) { Pass(m, source, destination, false); });
    Shader::RegisterPass(std::string(SIMPLE_RIPPLE),
                         [](const Material& m, const Render::Framebuffer& source,
                            Render::Framebuffer& destination) { Pass(m, source, destination, true); });
}

// Sets both names to a null pass; they have to be the names used in Register.
void RippleShaders::Unregister() {
    Shader::RegisterPass(std::string(RIPPLE), nullptr);
    Shader::RegisterPass(std::string(SIMPLE_RIPPLE), nullptr);
}

std::vector<Keyframe> RippleShaders::DefaultWaveform() {
    // Pairs of phase and value, where 0.5 is still water: 1 becomes height 1, 0.1 becomes -0.8 and
    // 0.8 becomes 0.6. The swings shrink and both ends sit at 0.5, so the wave blends into the
    // calm water around it.
    return {{0, 0.5f},     {0.05f, 1},     {0.15f, 0.1f},  {0.25f, 0.8f},  {0.35f, 0.3f}, {0.45f, 0.6f},
            {0.55f, 0.4f}, {0.65f, 0.55f}, {0.75f, 0.46f}, {0.85f, 0.52f}, {0.99f, 0.5f}};
}

Texture2D* RippleShaders::BakeGradient(const AnimationCurve& waveform) {
    Texture2D* texture = Texture2D::Create(GRADIENT_WIDTH, 1);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->SetFilterMode(FilterMode::Bilinear);
    for (int i = 0; i < GRADIENT_WIDTH; ++i) {
        // Samples the curve from 0 up to just below 1. The value goes into all four channels,
        // though WaveTable reads only the alpha.
        const float value = waveform.Evaluate(static_cast<float>(i) / GRADIENT_WIDTH);
        texture->SetPixel(i, 0, Color{value, value, value, value});
    }
    texture->Apply();
    return texture;
}

Material* RippleShaders::MakeMaterial(std::string_view shaderName, Texture2D* gradient,
                                      std::string_view owner) {
    std::shared_ptr<Shader> shader = Shader::Find(shaderName);
    // Callers must accept a null material; RippleEffect does so by checking it before each use.
    if (!shader) {
        Debug::LogError(fmt::format("{}: no shader '{}'; the image is shown unchanged", owner, shaderName));
        return nullptr;
    }
    Material* material = Material::Create(std::move(shader));
    material->SetTexture("_GradTex", gradient);
    return material;
}

void RippleShaders::Render(const Parameters& p, const Render::Framebuffer& source,
                           Render::Framebuffer& destination) {
    const int width = source.Width();
    const int height = source.Height();
    // Values that cannot be drawn end in a plain copy, so the destination still receives an image.
    if (width <= 0 || height <= 0 || p.gradient == nullptr || p.gradient->Empty() || !Finite(p.params1) ||
        !Finite(p.params2) || !std::isfinite(p.reflection.r) || !std::isfinite(p.reflection.g) ||
        !std::isfinite(p.reflection.b) || p.params1.z < 0) {
        Copy(source, destination);
        return;
    }
    // Only drops whose wave is somewhere on the image cost anything, and only between the circles the
    // wave lies between: the calm water inside and outside is copied.
    const float delay = p.params1.z;
    // No image point is farther than this from the origin, so adding it to a drop's coordinates
    // gives `farthest`, an upper bound on the distance from the drop to the image.
    const float reach = std::hypot(std::abs(p.params1.x), std::abs(p.params1.y));
    std::array<ActiveDrop, 3> drops{};
    int active = 0;
    for (int i = 0; i < std::min(p.dropCount, 3); ++i) {
        const Vector4& d = p.drops[static_cast<size_t>(i)];
        if (!Finite(d) || d.z < 0) {
            continue;
        }
        const float farthest = std::hypot(std::abs(d.x) + reach, std::abs(d.y) + reach);
        // With no delay the whole image has one phase.
        const float outer = delay > 0 ? d.z / delay : (d.z <= 1 ? farthest : -1);
        // The wave fills phases 0 to 1, so it lies between (age - 1) / delay and age / delay. With
        // delay 0.8, age 1.4 gives the ring 0.5 to 1.75, while a finished drop of age 1000 has an
        // inner radius of 1248.75, far beyond an ordinary image, and is skipped.
        const float inner = delay > 0 ? std::max(0.0f, (d.z - 1) / delay) : 0;
        if (outer < 0 || inner > farthest) {
            continue;
        }
        drops[static_cast<size_t>(active++)] = {d.x, d.y, d.z, inner * inner, outer * outer, outer};
    }
    if (active == 0) {
        Copy(source, destination);
        return;
    }
    // Bent pixels are read from other rows and columns, which drawing in place would already have
    // overwritten. The copy is a different object, so this recurses just once, and it happens
    // before the per-thread buffers are in use.
    if (&source == &destination) {
        const Render::Framebuffer copy = source;
        Render(p, copy, destination);
        return;
    }
    if (destination.Width() != width || destination.Height() != height) {
        destination = Render::Framebuffer(width, height);
    }
    const float shiftX = WAVE_TILT * p.params2.z * p.params2.x;
    const float shiftY = WAVE_TILT * p.params2.z * p.params2.y;
    const float light[3] = {p.reflection.r * p.params2.w, p.reflection.g * p.params2.w,
                            p.reflection.b * p.params2.w};
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float invW = 1.0f / w;
    const WaveTable waves(*p.gradient);
    thread_local std::vector<Surface> field;
    const int step = std::clamp(height / ROWS_PER_FIELD_STEP, 1, MAX_FIELD_STEP);
    const float stepScale = 1.0f / static_cast<float>(step);
    const float scaleX = p.params1.x != 0 ? p.params1.x : 1.0f;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = destination.Row(y);
        // Measured from the bottom at the pixel's centre: the top row of an image 4 high has v =
        // 0.875.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / h;
        const float py = v * p.params1.y;
        // The columns this row's wave can touch: the hull of the drops' outer circles along the row.
        float spanMin = w;
        // The span starts out empty: if no circle crosses the row, x0 becomes the width and x1
        // becomes 0, and the row is copied whole.
        float spanMax = -1;
        for (int i = 0; i < active; ++i) {
            const ActiveDrop& d = drops[static_cast<size_t>(i)];
            const float dy = py - d.y;
            const float half2 = d.outer2 - dy * dy;
            if (half2 < 0) {
                continue;
            }
            const float half = std::sqrt(half2);
            // Turns the circle's edges back into columns, with one column to spare on each side
            // for rounding. Taking the min and max of both keeps the span in order when the scale
            // is negative.
            const float a = ((d.x - half) / scaleX) * w - 1;
            const float b = ((d.x + half) / scaleX) * w + 1;
            spanMin = std::min(spanMin, std::min(a, b));
            spanMax = std::max(spanMax, std::max(a, b));
        }
        const int x0 = static_cast<int>(std::clamp(spanMin, 0.0f, w));
        const int x1 = static_cast<int>(std::clamp(spanMax + 1, 0.0f, w));
        if (x0 >= x1) {
            std::memcpy(out, in, source.RowBytes());
            continue;
        }
        std::memcpy(out, in, static_cast<size_t>(x0) * 4);
        std::memcpy(out + static_cast<size_t>(x1) * 4, in + static_cast<size_t>(x1) * 4,
                    static_cast<size_t>(width - x1) * 4);
        // Each cell needs a sample at both ends, so there is one more sample than cells. For
        // columns 10 to 18 and step 4 there are 3 cells, with samples at 10, 14, 18 and 22; the
        // last may lie past the span or the image, which is fine because Water computes it from a
        // position and reads no pixel.
        const int cells = (x1 - 1 - x0) / step + 1;
        field.resize(static_cast<size_t>(cells) + 1);
        for (int k = 0; k <= cells; ++k) {
            const float u = (static_cast<float>(x0 + k * step) + 0.5f) * invW;
            field[static_cast<size_t>(k)] = Water(drops, active, delay, waves, u * p.params1.x, py);
        }
        for (int x = x0; x < x1; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * invW;
            const int cell = (x - x0) / step;
            // With step 1 this is 0 for each column, so the sample is used without interpolation.
            const float t = static_cast<float>((x - x0) % step) * stepScale;
            const Surface& left = field[static_cast<size_t>(cell)];
            const Surface& right = field[static_cast<size_t>(cell) + 1];
            const float ox = left.ox + (right.ox - left.ox) * t;
            const float oy = left.oy + (right.oy - left.oy) * t;
            const float level = left.level + (right.level - left.level) * t;
            uint8_t* o = out + static_cast<size_t>(x) * 4;
            // Calm water, such as the gap inside a ring, keeps its exact bytes and skips the
            // resampling.
            if (ox == 0 && oy == 0 && level == 0) {
                std::memcpy(o, in + static_cast<size_t>(x) * 4, 4);
                continue;
            }
            uint32_t c[4];
            // The shift is added in 0..1 coordinates, then scaled to pixels with y flipped back to
            // the top. Points pushed off the image take the edge pixel, as Sample clamps them.
            Sample(source, (u + ox * shiftX) * w, (1.0f - (v + oy * shiftY)) * h, c);
            const float alpha = static_cast<float>(c[3]);
            for (int k = 0; k < 3; ++k) {
                // Colours are premultiplied, so the light is scaled by alpha and the result is
                // held between 0 and alpha. At alpha 255, a red of 100 with light 0.35 and level
                // 0.2 gains 17.85 and is stored as 118; a negative level darkens instead.
                const float lit = static_cast<float>(c[k]) + light[k] * level * alpha;
                o[k] = static_cast<uint8_t>(std::clamp(lit, 0.0f, alpha) + 0.5f);
            }
            o[3] = static_cast<uint8_t>(c[3]);
        }
    }
}
