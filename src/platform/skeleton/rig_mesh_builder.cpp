/*
 * Turns the slots of a posed skeleton into textured quads. Collect walks the slots and resolves
 * each attachment's sprite through a cache, giving a list of items; AddQuad then writes one item's
 * corners, colours and triangles into the vertex helper. The cache is keyed by attachment address,
 * so it has to be reset before attachments of other data are looked up.
 */
#include "platform/skeleton/rig_mesh_builder.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/math/mathf.h"

namespace Platform::Rigs {

Sprite* RigMeshBuilder::SpriteFor(const RigSkeleton& skeleton, int slot,
                                  const RigImageAttachment& attachment) {
    for (Cached& c : cache_) {
        if (c.attachment == &attachment) {
            // A failed lookup is remembered as well, so the error is not logged every frame; the
            // store is not asked again until Reset.
            if (c.missing) {
                return nullptr;
            }
            if (Sprite* sprite = c.sprite.Get()) {
                return sprite;
            }
            // Nulling the key marks the stale entry for the erase below, so an attachment never
            // has two entries.
            c.attachment = nullptr;  // destroyed since: look again below
            break;
        }
    }
    Engine* engine = Engine::CurrentOrNull();
    Sprite* sprite = engine != nullptr ? engine->Assets().Find<Sprite>(attachment.image) : nullptr;
    if (sprite == nullptr) {
        Debug::LogError(
            fmt::format("skeleton data {}: no sprite '{}' for the attachment '{}' of the slot '{}'",
                        skeleton.Data().Name(), attachment.image, attachment.name,
                        skeleton.Data().Slots()[static_cast<size_t>(slot)].name));
    }
    std::erase_if(cache_, [](const Cached& c) { return c.attachment == nullptr; });
    cache_.push_back(Cached{&attachment, Ref<Sprite>(sprite), sprite == nullptr});
    return sprite;
}

void RigMeshBuilder::Collect(const RigSkeleton& skeleton, std::vector<RigDrawItem>& out) {
    out.clear();
    for (size_t i = 0; i < skeleton.SlotCount(); ++i) {
        const RigImageAttachment* attachment = skeleton.SlotAttachment(static_cast<int>(i));
        if (attachment == nullptr) {
            continue;
        }
        if (Sprite* sprite = SpriteFor(skeleton, static_cast<int>(i), *attachment)) {
            out.push_back(RigDrawItem{static_cast<int>(i), attachment, Ref<Sprite>(sprite)});
        }
    }
}

void RigMeshBuilder::AddQuad(const RigSkeleton& skeleton, const RigDrawItem& item, Color tint,
                             UI::VertexHelper& vh) {
    const Sprite* sprite = item.sprite.Get();
    if (sprite == nullptr) {
        return;
    }
    const RigImageAttachment& a = *item.attachment;
    const Rect rect = sprite->TextureRect();
    // A size that is not positive falls back to the sprite's own: width 0 with a 64 wide rectangle
    // and scaleX 0.5 gives 32. A negative scale swaps the corners and so mirrors the image.
    const float width = (a.width > 0 ? a.width : rect.width) * a.scaleX;
    const float height = (a.height > 0 ? a.height : rect.height) * a.scaleY;
    const float radians = a.rotation * Mathf::DEG2RAD;
    const float cos = std::cos(radians);
    const float sin = std::sin(radians);
    const RigWorldTransform& bone =
        skeleton.WorldTransform(skeleton.Data().Slots()[static_cast<size_t>(item.slot)].bone);
    // The tints multiply, so half alpha on both component and slot leaves a quarter. Converting to
    // Color32 afterwards rounds only once.
    const Color color = tint * skeleton.GetColor() * skeleton.SlotColor(item.slot) * a.color;
    const Color32 c32 = Color32::FromColor(color);
    const Vector4 uv = sprite->OuterUV();
    // Bottom left, top left, top right, bottom right, as the toolkit's quads go.
    const std::array<Vector2, 4> corners = {Vector2{-width / 2, -height / 2}, Vector2{-width / 2, height / 2},
                                            Vector2{width / 2, height / 2}, Vector2{width / 2, -height / 2}};
    const std::array<Vector2, 4> uvs = {Vector2{uv.x, uv.y}, Vector2{uv.x, uv.w}, Vector2{uv.z, uv.w},
                                        Vector2{uv.z, uv.y}};
    // Quads share one helper, so indices start at the vertices already there: the second quad uses
    // 4 to 7.
    const int first = vh.CurrentVertCount();
    for (size_t i = 0; i < 4; ++i) {
        // Turn first, then offset, then the bone. With a rotation of 90 and an offset of (10, 0),
        // the corner (-32, -16) lands at (26, -32) before the bone is applied.
        const Vector2 local{a.x + cos * corners[i].x - sin * corners[i].y,
                            a.y + sin * corners[i].x + cos * corners[i].y};
        const Vector2 p = bone.Apply(local);
        vh.AddVert(Vector3{p.x, p.y, 0}, c32, Vector4{uvs[i].x, uvs[i].y, 0, 0});
    }
    vh.AddTriangle(first, first + 1, first + 2);
    vh.AddTriangle(first + 2, first + 3, first);
}

}  // namespace Platform::Rigs
