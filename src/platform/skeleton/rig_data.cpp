/*
 * Turns skeleton JSON into a shared data object and answers lookups in it. Parse leaves the
 * reading to RigDataReader and wraps the resulting parts; Load goes through Parse and then
 * registers the result as an asset. The lookups by name are linear scans in which the first match
 * wins, while mixes are matched by animation index.
 */
#include "platform/skeleton/rig_data.h"

#include <algorithm>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/skeleton/rig_data_reader.h"

namespace Platform::Rigs {
namespace {

template <typename List>
int IndexOf(const List& list, std::string_view name) {
    const auto found =
        std::find_if(list.begin(), list.end(), [name](const auto& item) { return item.name == name; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

}  // namespace

std::shared_ptr<RigData> RigData::Parse(std::string_view json, const std::string& name) {
    std::string error;
    std::optional<Parts> parts = RigDataReader::Read(json, name, &error);
    if (!parts) {
        Debug::LogError(error);
        return nullptr;
    }
    auto data = std::make_shared<RigData>(std::move(*parts));
    data->SetName(name);
    return data;
}

RigData* RigData::Load(std::string_view json, const std::string& name) {
    std::shared_ptr<RigData> data = Parse(json, name);
    if (!data) {
        return nullptr;
    }
    // Taken before the move below gives the ownership away, since data can no longer be relied on
    // after it.
    RigData* raw = data.get();
    Engine::Current().Assets().Register(name, std::move(data));
    return raw;
}

int RigData::FindBone(std::string_view name) const {
    return IndexOf(parts_.bones, name);
}

int RigData::FindSlot(std::string_view name) const {
    return IndexOf(parts_.slots, name);
}

const RigSkin* RigData::FindSkin(std::string_view name) const {
    for (const RigSkin& skin : parts_.skins) {
        if (skin.Name() == name) {
            return &skin;
        }
    }
    return nullptr;
}

const RigAnimation* RigData::FindAnimation(std::string_view name) const {
    for (const RigAnimation& a : parts_.animations) {
        if (a.Name() == name) {
            return &a;
        }
    }
    return nullptr;
}

// Works by position in the animation vector, not by name, so the pointer has to come from this
// object's own list: the third animation gives 2. Null, an empty list or a pointer outside the
// list gives -1.
int RigData::AnimationIndex(const RigAnimation* animation) const {
    if (animation == nullptr || parts_.animations.empty() || animation < &parts_.animations.front() ||
        animation > &parts_.animations.back()) {
        return -1;
    }
    return static_cast<int>(animation - &parts_.animations.front());
}

// The reader stores only indexes of existing animations, so a null or foreign animation, whose
// index is -1, matches no mix read from JSON. If a pair is listed twice, the first entry counts.
float RigData::MixDuration(const RigAnimation* from, const RigAnimation* to) const {
    const int f = AnimationIndex(from);
    const int t = AnimationIndex(to);
    for (const RigMix& mix : parts_.mixes) {
        if (mix.from == f && mix.to == t) {
            return mix.duration;
        }
    }
    return -1;
}

// The -1 keeps an unknown name apart from an animation that really lasts 0 seconds.
float RigData::AnimationDuration(std::string_view name) const {
    const RigAnimation* a = FindAnimation(name);
    return a != nullptr ? static_cast<float>(a->Duration()) : -1.0f;
}

std::vector<std::string> RigData::AnimationNames() const {
    std::vector<std::string> names;
    for (const RigAnimation& a : parts_.animations) {
        names.push_back(a.Name());
    }
    return names;
}

std::vector<std::string> RigData::SkinNames() const {
    std::vector<std::string> names;
    for (const RigSkin& s : parts_.skins) {
        names.push_back(s.Name());
    }
    return names;
}

}  // namespace Platform::Rigs
