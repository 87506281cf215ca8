// A skeleton's data, read from its JSON asset: bones and slots in setup pose, skins of image attachments,
// event definitions, animations with their durations and the default mix times between them. Many
// skeletons share one. An engine object kept by the asset store, which scene files name by its asset name
// ("Engine.Rigs.RigData"). Read-only once read; main thread only.
//
// The JSON form (every key but "bones" may be left out; numbers are JSON numbers):
//   { "bones": [ { "name": "root" },
//                { "name": "arm", "parent": "root", "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1 }
//                ],
//     "slots": [ { "name": "arm", "bone": "arm", "attachment": "arm", "color": [1, 1, 1, 1] } ],
//     "skins": { "default": { "<slot>": { "<attachment>": { "image": "<sprite asset>", "x": 0, "y": 0,
//                "rotation": 0, "scaleX": 1, "scaleY": 1, "width": 0, "height": 0, "color": "ffffffff" } } }
//                },
//     "events": { "<event>": { "int": 0, "float": 0, "string": "" } },
//     "defaultMix": 0, "mixes": [ { "from": "<animation>", "to": "<animation>", "duration": 0.2 } ],
//     "animations": { "<name>": {
//         "duration": 1.5,
//         "bones": { "<bone>": { "rotate": [ { "time": 0, "angle": 0, "curve": "stepped" } ],
//                                "translate": [ { "time": 0, "x": 0, "y": 0 } ],
//                                "scale": [ { "time": 0, "x": 1, "y": 1, "curve": [0.25, 0, 0.75, 1] } ] } },
//         "slots": { "<slot>": { "attachment": [ { "time": 0, "name": "arm" } ],
//                                "color": [ { "time": 0, "color": [1, 1, 1, 1] } ] } },
//         "events": [ { "time": 0.5, "name": "<event>", "int": 1, "float": 0.5, "string": "x" } ] } } }
// Bones list parents before children; the first bone is the root. Slots draw in list order. Colours are
// [r, g, b, a] from 0 to 1 or "rrggbbaa" in hexadecimal. A key's "curve" ("linear", "stepped" or the four
// numbers of a Bezier ease) leads to the next key. An animation without "duration" lasts until its last
// key or event. An attachment without "image" uses its own name as the sprite's. "name" of an attachment
// key may be null to hide the slot.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/skeleton/rig_animation.h"
#include "platform/skeleton/rig_records.h"
#include "platform/skeleton/rig_skin.h"

namespace Platform::Rigs {

class RigData final : public Object {
  public:
    struct Parts {
        std::vector<RigBoneData> bones;
        std::vector<RigSlotData> slots;
        std::vector<RigSkin> skins;
        std::vector<RigEventData> events;
        std::vector<RigAnimation> animations;
        std::vector<RigMix> mixes;
        float defaultMix = 0;
    };

    explicit RigData(Parts parts) : parts_(std::move(parts)) {}

    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

    // Reads `json`; null (with a log line that begins with `name`) when it is not a skeleton.
    static std::shared_ptr<RigData> Parse(std::string_view json, const std::string& name);
    // As Parse, and keeps the data in the running engine's asset store under `name`.
    static RigData* Load(std::string_view json, const std::string& name);

    const std::vector<RigBoneData>& Bones() const { return parts_.bones; }
    const std::vector<RigSlotData>& Slots() const { return parts_.slots; }
    const std::vector<RigSkin>& Skins() const { return parts_.skins; }
    const std::vector<RigEventData>& Events() const { return parts_.events; }
    const std::vector<RigAnimation>& Animations() const { return parts_.animations; }
    float DefaultMix() const { return parts_.defaultMix; }

    // -1 (or null) when there is none of that name.
    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const RigSkin* FindSkin(std::string_view name) const;
    // The skin named "default"; null when the data has none.
    const RigSkin* DefaultSkin() const { return FindSkin("default"); }
    const RigAnimation* FindAnimation(std::string_view name) const;
    int AnimationIndex(const RigAnimation* animation) const;
    // The mix time authored for going from one animation to the other; -1 when none is (the default mix
    // then applies).
    float MixDuration(const RigAnimation* from, const RigAnimation* to) const;
    // The duration of the named animation in seconds; -1 when there is none of that name.
    float AnimationDuration(std::string_view name) const;
    std::vector<std::string> AnimationNames() const;
    std::vector<std::string> SkinNames() const;

  private:
    Parts parts_;
};

}  // namespace Platform::Rigs
