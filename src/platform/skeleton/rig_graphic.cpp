/*
 * Plays a skeleton within a single interface graphic. Each frame advances the rig instance and
 * marks the vertices dirty; OnPopulateMesh then collects the slots' sprites and writes a quad for
 * each. A mesh has one texture, so the first collected item picks it, and it is kept for
 * MainTexture to hand out.
 */
#include "platform/skeleton/rig_graphic.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace Platform::Rigs {

void RigGraphic::SetTimeScale(float scale) {
    if (std::isfinite(scale)) {
        settings_.timeScale = scale;
    }
}

std::string RigGraphic::Owner() const {
    const GameObject* go = GetGameObject();
    return fmt::format("RigGraphic on {}", go != nullptr ? go->Path() : std::string("?"));
}

bool RigGraphic::Initialize(bool overwrite) {
    // The same test as in RigInstance::Initialize, so the sprite cache, keyed by attachment
    // address, is dropped exactly when the skeleton is built anew.
    if (overwrite || !rig_.IsValid()) {
        mesh_.Reset();
        warnedTextures_ = false;
    }
    const bool valid = rig_.Initialize(settings_, overwrite, Owner());
    SetVerticesDirty();
    return valid;
}

void RigGraphic::Clear() {
    rig_.Clear();
    mesh_.Reset();
    SetVerticesDirty();
}

void RigGraphic::Update(double delta) {
    if (!rig_.IsValid() || !std::isfinite(delta)) {
        return;
    }
    // A negative time scale counts as 0: a delta of 0.02 advances by 0.04 at scale 2 and by
    // nothing at scale -1.
    rig_.Update(delta * std::max(settings_.timeScale, 0.0f));
    SetVerticesDirty();
}

void RigGraphic::Awake() {
    if (settings_.skeletonDataAsset) {
        Initialize(false);
    }
}

void RigGraphic::Update() {
    UI::MaskableGraphic::Update();
    // Picks up data assigned after Awake. Testing the asset first keeps an empty component from
    // logging an error every frame.
    if (!rig_.IsValid() && settings_.skeletonDataAsset) {
        Initialize(false);
    }
    if (settings_.freeze || !rig_.IsValid()) {
        return;
    }
    const FrameTime& time = Engine::Current().Time();
    Update(settings_.unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

std::shared_ptr<const Render::Bitmap> RigGraphic::MainTexture() const {
    const Texture2D* texture = texture_.Get();
    return texture != nullptr ? texture->Bitmap() : nullptr;
}

void RigGraphic::OnPopulateMesh(UI::VertexHelper& vh) {
    vh.Clear();
    const RigSkeleton* skeleton = rig_.Skeleton();
    if (skeleton == nullptr) {
        texture_.Reset();
        return;
    }
    mesh_.Collect(*skeleton, items_);
    Texture2D* texture = items_.empty() ? nullptr : items_.front().sprite->Texture();
    // Collected just now: every sprite is alive.
    texture_.Reset(texture);
    for (const RigDrawItem& item : items_) {
        if (item.sprite->Texture() != texture) {
            // One warning lasts until the next rebuild in Initialize clears the flag.
            if (!warnedTextures_) {
                warnedTextures_ = true;
                Debug::LogWarning(
                    fmt::format("{}: the attachment '{}' lies on another texture than the first; "
                                "left out (the multi-object component draws several textures)",
                                Owner(), item.attachment->name));
            }
            continue;
        }
        RigMeshBuilder::AddQuad(*skeleton, item, GetColor(), vh);
    }
}

}  // namespace Platform::Rigs
