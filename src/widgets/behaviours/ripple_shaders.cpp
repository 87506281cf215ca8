#include "widgets/behaviours/ripple_shaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/shader.h"

using namespace Platform;

namespace {

bool Finite(Vector4 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// The waveform at phase `s` (0..1), bilinear between texel centres and clamped at the ends, 0..1.
float Waveform(const Render::Bitmap& gradient, float s) {
    const int last = gradient.width - 1;
    const float f = std::clamp(s * static_cast<float>(gradient.width) - 0.5f, 0.0f, static_cast<float>(last));
    const int i = static_cast<int>(f);
    const int next = std::min(i + 1, last);
    const uint8_t* row = gradient.Row(0);
    const float a = row[static_cast<size_t>(i) * 4 + 3];
    const float b = row[static_cast<size_t>(next) * 4 + 3];
    return (a + (b - a) * (f - static_cast<float>(i))) / 255.0f;
}

// The premultiplied pixel at (fx, fy) in pixel units from the top left (centres at i + 0.5), bilinear,
// clamped to the edges.
void Sample(const Render::Framebuffer& image, float fx, float fy, float out[4]) {
    const int w = image.Width();
    const int h = image.Height();
    fx = std::clamp(fx - 0.5f, 0.0f, static_cast<float>(w - 1));
    fy = std::clamp(fy - 0.5f, 0.0f, static_cast<float>(h - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, w - 1);
    const int y1 = std::min(y0 + 1, h - 1);
    const float wx = fx - static_cast<float>(x0);
    const float wy = fy - static_cast<float>(y0);
    const uint8_t* top = image.Row(y0);
    const uint8_t* below = image.Row(y1);
    for (int c = 0; c < 4; ++c) {
        const float t = top[x0 * 4 + c] + (top[x1 * 4 + c] - top[x0 * 4 + c]) * wx;
        const float b = below[x0 * 4 + c] + (below[x1 * 4 + c] - below[x0 * 4 + c]) * wx;
        out[c] = t + (b - t) * wy;
    }
}

struct ActiveDrop {
    float x;
    float y;
    float age;
};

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
        p.drops = {material.GetVector("_Drop1"), material.GetVector("_Drop2"), material.GetVector("_Drop3")};
        p.dropCount = 3;
    }
    p.reflection = material.GetColor("_Reflection");
    p.params1 = material.GetVector("_Params1");
    p.params2 = material.GetVector("_Params2");
    const Texture2D* gradient = material.GetTexture("_GradTex");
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

void RippleShaders::Unregister() {
    Shader::RegisterPass(std::string(RIPPLE), nullptr);
    Shader::RegisterPass(std::string(SIMPLE_RIPPLE), nullptr);
}

std::vector<Keyframe> RippleShaders::DefaultWaveform() {
    return {{0, 0.5f},     {0.05f, 1},     {0.15f, 0.1f},  {0.25f, 0.8f},  {0.35f, 0.3f}, {0.45f, 0.6f},
            {0.55f, 0.4f}, {0.65f, 0.55f}, {0.75f, 0.46f}, {0.85f, 0.52f}, {0.99f, 0.5f}};
}

Texture2D* RippleShaders::BakeGradient(const AnimationCurve& waveform) {
    Texture2D* texture = Texture2D::Create(GRADIENT_WIDTH, 1);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->SetFilterMode(FilterMode::Bilinear);
    for (int i = 0; i < GRADIENT_WIDTH; ++i) {
        const float value = waveform.Evaluate(static_cast<float>(i) / GRADIENT_WIDTH);
        texture->SetPixel(i, 0, Color{value, value, value, value});
    }
    texture->Apply();
    return texture;
}

Material* RippleShaders::MakeMaterial(std::string_view shaderName, Texture2D* gradient,
                                      std::string_view owner) {
    std::shared_ptr<Shader> shader = Shader::Find(shaderName);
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
    if (width <= 0 || height <= 0 || p.gradient == nullptr || p.gradient->Empty() || !Finite(p.params1) ||
        !Finite(p.params2) || !std::isfinite(p.reflection.r) || !std::isfinite(p.reflection.g) ||
        !std::isfinite(p.reflection.b) || p.params1.z < 0) {
        Copy(source, destination);
        return;
    }
    // Only drops whose wave is somewhere on the image cost anything per pixel.
    const float reach = std::hypot(std::abs(p.params1.x), std::abs(p.params1.y));
    std::array<ActiveDrop, 3> drops{};
    int active = 0;
    for (int i = 0; i < std::min(p.dropCount, 3); ++i) {
        const Vector4& d = p.drops[static_cast<size_t>(i)];
        const float farthest = std::hypot(std::abs(d.x) + reach, std::abs(d.y) + reach);
        if (Finite(d) && d.z >= 0 && d.z - farthest * p.params1.z <= 1) {
            drops[static_cast<size_t>(active++)] = {d.x, d.y, d.z};
        }
    }
    if (active == 0) {
        Copy(source, destination);
        return;
    }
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
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = destination.Row(y);
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / h;
        const float py = v * p.params1.y;
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w;
            const float px = u * p.params1.x;
            float ox = 0;
            float oy = 0;
            float level = 0;
            for (int i = 0; i < active; ++i) {
                const ActiveDrop& d = drops[static_cast<size_t>(i)];
                const float dx = px - d.x;
                const float dy = py - d.y;
                const float distance = std::sqrt(dx * dx + dy * dy);
                const float phase = d.age - distance * p.params1.z;
                if (phase < 0 || phase > 1) {
                    continue;
                }
                const float wave = 2.0f * Waveform(*p.gradient, phase) - 1.0f;
                if (distance > 0) {
                    ox += dx / distance * wave;
                    oy += dy / distance * wave;
                }
                level += wave;
            }
            uint8_t* o = out + static_cast<size_t>(x) * 4;
            if (ox == 0 && oy == 0 && level == 0) {
                std::memcpy(o, in + static_cast<size_t>(x) * 4, 4);
                continue;
            }
            float c[4];
            Sample(source, (u + ox * shiftX) * w, (1.0f - (v + oy * shiftY)) * h, c);
            const float alpha = c[3];
            for (int k = 0; k < 3; ++k) {
                const float lit = c[k] + light[k] * level * alpha;
                o[k] = static_cast<uint8_t>(std::lround(std::clamp(lit, 0.0f, alpha)));
            }
            o[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 255.0f)));
        }
    }
}
