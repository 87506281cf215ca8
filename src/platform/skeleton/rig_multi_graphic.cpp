/*
 * Plays a skeleton and spreads its drawing over child graphics, one per run of neighbouring items
 * with the same texture. Every change of pose, colour or skeleton ends in Refresh, which collects
 * the items, cuts them into runs and binds each live part to its index. BuildPart and PartTexture
 * answer by that index from the run table. Items and runs must therefore come from the same
 * Refresh.
 */
#include "platform/skeleton/rig_multi_graphic.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace Platform::Rigs {

void RigMultiGraphic::SetTimeScale(float scale) {
    if (std::isfinite(scale)) {
        settings_.timeScale = scale;
    }
}

void RigMultiGraphic::SetColor(Color color) {
    color_ = color;
    Refresh();
}

std::string RigMultiGraphic::Owner() const {
    const GameObject* go = GetGameObject();
    return fmt::format("RigMultiGraphic on {}", go != nullptr ? go->Path() : std::string("?"));
}

bool RigMultiGraphic::Initialize(bool overwrite) {
    if (overwrite || !rig_.IsValid()) {
        mesh_.Reset();
    }
    const bool valid = rig_.Initialize(settings_, overwrite, Owner());
    Refresh();
    return valid;
}

void RigMultiGraphic::Clear() {
    rig_.Clear();
    mesh_.Reset();
    Refresh();
}

void RigMultiGraphic::Update(double delta) {
    if (!rig_.IsValid() || !std::isfinite(delta)) {
        return;
    }
    // Negative time scales count as 0, so the scale can stop playback but not reverse it.
    rig_.Update(delta * std::max(settings_.timeScale, 0.0f));
    Refresh();
}

void RigMultiGraphic::Awake() {
    if (settings_.skeletonDataAsset) {
        Initialize(false);
    }
}

void RigMultiGraphic::Update() {
    if (!rig_.IsValid() && settings_.skeletonDataAsset) {
        Initialize(false);
    }
    if (settings_.freeze || !rig_.IsValid()) {
        return;
    }
    const FrameTime& time = Engine::Current().Time();
    Update(settings_.unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

void RigMultiGraphic::OnDestroy() {
    parts_.clear();
}

// Returns the live part at this index, or makes a new child when there is none yet or the old one
// was destroyed.
RigPartGraphic* RigMultiGraphic::PartAt(size_t index) {
    if (index < parts_.size()) {
        if (RigPartGraphic* part = parts_[index].Get()) {
            return part;
        }
    }
    GameObject* self = GetGameObject();
    // An object about to be destroyed gets no new children; Refresh skips the null.
    if (self == nullptr || self->IsDestroyPending()) {
        return nullptr;
    }
    GameObject* child = GameObject::Create(fmt::format("Part {}", index));
    child->SetParent(self);
    auto* part = child->AddComponent<RigPartGraphic>();
    part->SetRaycastTarget(false);
    child->GetTransform()->SetLocalPosition({0, 0, 0});
    if (index >= parts_.size()) {
        parts_.resize(index + 1);
    }
    parts_[index].Reset(part);
    return part;
}

void RigMultiGraphic::Refresh() {
    // With no skeleton the runs stay empty, so the old entries in items_ are not reached.
    runs_.clear();
    if (const RigSkeleton* skeleton = rig_.Skeleton()) {
        mesh_.Collect(*skeleton, items_);
        for (size_t i = 0; i < items_.size(); ++i) {
            Texture2D* texture = items_[i].sprite->Texture();
            // Only neighbours are joined, which keeps the draw order: textures A, A, B, A give the
            // runs [0, 2), [2, 3) and [3, 4), and A takes two parts.
            if (runs_.empty() || runs_.back().texture.Get() != texture) {
                runs_.push_back(Run{i, i + 1, Ref<Texture2D>(texture)});
            } else {
                runs_.back().end = i + 1;
            }
        }
    }
    // Parts are kept when the runs shrink. With three parts and one run, parts 1 and 2 are still
    // bound, but to indices without a run, for which BuildPart adds nothing and PartTexture gives
    // null.
    const size_t count = std::max(runs_.size(), parts_.size());
    for (size_t i = 0; i < count; ++i) {
        RigPartGraphic* part = i < runs_.size() ? PartAt(i) : parts_[i].Get();
        if (part != nullptr) {
            part->Bind(this, static_cast<int>(i));
        }
    }
}

void RigMultiGraphic::BuildPart(int index, UI::VertexHelper& vh) const {
    const RigSkeleton* skeleton = rig_.Skeleton();
    if (skeleton == nullptr || index < 0 || static_cast<size_t>(index) >= runs_.size()) {
        return;
    }
    const Run& run = runs_[static_cast<size_t>(index)];
    for (size_t i = run.begin; i < run.end; ++i) {
        // A sprite destroyed since the last Refresh reads as null in AddQuad and is skipped.
        RigMeshBuilder::AddQuad(*skeleton, items_[i], color_, vh);
    }
}

Texture2D* RigMultiGraphic::PartTexture(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= runs_.size()) {
        return nullptr;
    }
    return runs_[static_cast<size_t>(index)].texture.Get();
}

}  // namespace Platform::Rigs
