/*
 * Turns the "animations" object of a parsed skeleton asset into RigAnimation objects. ReadAll
 * hands each entry to ReadAnimation, which passes its bones, slots and events on to their own
 * readers, and these look the names up in the parts read earlier. One Reading goes through all of
 * them and collects the latest time seen, which becomes the duration when none is authored. A name
 * missing from the parts is logged and skipped, while a malformed value ends the whole read
 * through RigJson::Fail.
 */
#include "platform/skeleton/rig_animation_reader.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/skeleton/rig_data_reader.h"
#include "platform/skeleton/rig_json.h"

namespace Platform::Rigs {
namespace {

using nlohmann::json;

// Holds references only, so the parts and the asset name must outlive it. ReadAll makes one and
// uses it for each animation in turn.
struct Reading {
    const RigData::Parts& parts;
    const std::string& asset;
    double lastTime = 0;  // the latest key or event seen in the animation being read
};

void Warn(const Reading& r, const std::string& place, std::string_view what) {
    Debug::LogWarning(fmt::format("skeleton data {}: {} {}; left out", r.asset, place, what));
}

// Passes the list through once it is known to be an array of 1 to MAX_KEYS entries. The lower
// bound matters because sampling reads the first key without checking that there is one.
const json& KeyList(const json& value, const std::string& place) {
    RigJson::ArrayAt(value, place);
    if (value.empty()) {
        RigJson::Fail(place, "has no keys");
    }
    if (value.size() > RigDataReader::MAX_KEYS) {
        RigJson::Fail(place, fmt::format("has more than {} keys", RigDataReader::MAX_KEYS));
    }
    return value;
}

// Sampling searches by time and needs this order. The sort is stable, so keys at the same time
// keep their file order, which allows a jump: with values 10 and then 50 both at time 1, the
// timeline runs up to 10 and goes on from 50.
template <typename Key>
void SortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

RigBoneTimeline ReadBoneTimeline(Reading& r, int bone, const std::string& kind, const json& list,
                                 const std::string& place) {
    RigBoneTimeline timeline;
    timeline.bone = bone;
    const bool rotate = kind == "rotate";
    timeline.property = rotate                ? RigBoneProperty::Rotate
                        : kind == "translate" ? RigBoneProperty::Translate
                                              : RigBoneProperty::Scale;
    // A coordinate that is left out must not change the bone. Scale multiplies, so it falls back
    // to 1; translation adds, so it falls back to 0. A scale key with only "x": 2 gives 2 and 1.
    const float fallback = timeline.property == RigBoneProperty::Scale ? 1.0f : 0.0f;
    // KeyList stands in the loop condition, so an empty list is refused before the first key and
    // does not slip through as a timeline without keys.
    for (size_t i = 0; i < KeyList(list, place).size(); ++i) {
        const std::string at = fmt::format("{}/{}", place, i);
        const json& k = RigJson::ObjectAt(list[i], at);
        RigBoneKey key;
        key.time = RigJson::Time(k, at);
        key.a = rotate ? RigJson::Number(k, "angle", 0, at) : RigJson::Number(k, "x", fallback, at);
        key.b = rotate ? 0 : RigJson::Number(k, "y", fallback, at);
        key.curve = RigJson::Curve(k, at);
        r.lastTime = std::max(r.lastTime, key.time);
        timeline.keys.push_back(key);
    }
    SortByTime(timeline.keys);
    return timeline;
}

void ReadBones(Reading& r, const json& map, const std::string& place, std::vector<RigBoneTimeline>& out) {
    for (const auto& [boneName, timelines] : RigJson::ObjectAt(map, place).items()) {
        const std::string bonePlace = place + "/" + boneName;
        // The init capture is there because a C++17 lambda cannot capture a structured binding by
        // name. The position found becomes the timeline's bone index.
        const auto found =
            std::find_if(r.parts.bones.begin(), r.parts.bones.end(),
                         [&wanted = boneName](const RigBoneData& b) { return b.name == wanted; });
        if (found == r.parts.bones.end()) {
            // The bone's timelines are skipped unread, so their times do not lengthen the
            // animation.
            Warn(r, bonePlace, "names a bone that does not exist");
            continue;
        }
        const int bone = static_cast<int>(found - r.parts.bones.begin());
        for (const auto& [kind, list] : RigJson::ObjectAt(timelines, bonePlace).items()) {
            // Unlike an unknown bone, an unknown kind ends the read. ReadBoneTimeline relies on
            // this check, as it takes whatever is neither "rotate" nor "translate" for a scale.
            if (kind != "rotate" && kind != "translate" && kind != "scale") {
                RigJson::Fail(bonePlace + "/" + kind, "is not \"rotate\", \"translate\" or \"scale\"");
            }
            out.push_back(ReadBoneTimeline(r, bone, kind, list, bonePlace + "/" + kind));
        }
    }
}

RigColorTimeline ReadColors(Reading& r, int slot, const json& list, const std::string& place) {
    RigColorTimeline timeline;
    timeline.slot = slot;
    for (size_t i = 0; i < KeyList(list, place).size(); ++i) {
        const std::string at = fmt::format("{}/{}", place, i);
        const json& k = RigJson::ObjectAt(list[i], at);
        RigColorKey key;
        key.time = RigJson::Time(k, at);
        key.color = RigJson::ColorOf(k, "color", Color::White(), at);
        key.curve = RigJson::Curve(k, at);
        r.lastTime = std::max(r.lastTime, key.time);
        timeline.keys.push_back(key);
    }
    SortByTime(timeline.keys);
    return timeline;
}

// These keys have no curve, since a name switches at its key's time and is not eased.
RigAttachmentTimeline ReadAttachments(Reading& r, int slot, const json& list, const std::string& place) {
    RigAttachmentTimeline timeline;
    timeline.slot = slot;
    for (size_t i = 0; i < KeyList(list, place).size(); ++i) {
        const std::string at = fmt::format("{}/{}", place, i);
        const json& k = RigJson::ObjectAt(list[i], at);
        RigAttachmentKey key;
        key.time = RigJson::Time(k, at);
        key.name = RigJson::Text(k, "name", at);
        r.lastTime = std::max(r.lastTime, key.time);
        timeline.keys.push_back(std::move(key));
    }
    SortByTime(timeline.keys);
    return timeline;
}

// One slot can add a timeline to both lists, as its colour and its attachment are keyed
// independently.
void ReadSlots(Reading& r, const json& map, const std::string& place, std::vector<RigColorTimeline>& colors,
               std::vector<RigAttachmentTimeline>& attachments) {
    for (const auto& [slotName, timelines] : RigJson::ObjectAt(map, place).items()) {
        const std::string slotPlace = place + "/" + slotName;
        const auto found =
            std::find_if(r.parts.slots.begin(), r.parts.slots.end(),
                         [&wanted = slotName](const RigSlotData& s) { return s.name == wanted; });
        if (found == r.parts.slots.end()) {
            Warn(r, slotPlace, "names a slot that does not exist");
            continue;
        }
        const int slot = static_cast<int>(found - r.parts.slots.begin());
        for (const auto& [kind, list] : RigJson::ObjectAt(timelines, slotPlace).items()) {
            if (kind == "color") {
                colors.push_back(ReadColors(r, slot, list, slotPlace + "/color"));
            } else if (kind == "attachment") {
                attachments.push_back(ReadAttachments(r, slot, list, slotPlace + "/attachment"));
            } else {
                RigJson::Fail(slotPlace + "/" + kind, "is not \"color\" or \"attachment\"");
            }
        }
    }
}

// An empty list is accepted here, unlike for timelines, because events are only walked through and
// no first one is assumed.
std::vector<RigEvent> ReadEvents(Reading& r, const json& list, const std::string& place) {
    std::vector<RigEvent> events;
    RigJson::ArrayAt(list, place);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = fmt::format("{}/{}", place, i);
        const json& k = RigJson::ObjectAt(list[i], at);
        const std::string name = RigJson::Text(k, "name", at);
        const auto found = std::find_if(r.parts.events.begin(), r.parts.events.end(),
                                        [&](const RigEventData& e) { return e.name == name; });
        if (found == r.parts.events.end()) {
            Warn(r, at, fmt::format("keys the event '{}', which is not defined", name));
            continue;
        }
        RigEvent e;
        e.name = name;
        e.time = RigJson::Time(k, at);
        // What a key leaves out comes from the event's definition: with "int" 3 defined, a key
        // that gives only "float" 0.5 fires with 3 and 0.5.
        e.intValue = static_cast<int>(RigJson::Number(k, "int", static_cast<float>(found->intValue), at));
        e.floatValue = RigJson::Number(k, "float", found->floatValue, at);
        e.stringValue =
            RigJson::Member(k, "string", at) != nullptr ? RigJson::Text(k, "string", at) : found->stringValue;
        r.lastTime = std::max(r.lastTime, e.time);
        events.push_back(std::move(e));
    }
    // EventsBetween stops at the first event past its range, so the events must ascend.
    SortByTime(events);
    return events;
}

RigAnimation ReadAnimation(Reading& r, const std::string& name, const json& a, const std::string& place) {
    RigJson::ObjectAt(a, place);
    // The Reading is reused, so without this reset a short animation would inherit the last time
    // of a longer one before it.
    r.lastTime = 0;
    std::vector<RigBoneTimeline> bones;
    std::vector<RigColorTimeline> colors;
    std::vector<RigAttachmentTimeline> attachments;
    std::vector<RigEvent> events;
    if (const json* b = RigJson::Member(a, "bones", place)) {
        ReadBones(r, *b, place + "/bones", bones);
    }
    if (const json* s = RigJson::Member(a, "slots", place)) {
        ReadSlots(r, *s, place + "/slots", colors, attachments);
    }
    if (const json* e = RigJson::Member(a, "events", place)) {
        events = ReadEvents(r, *e, place + "/events");
    }
    // Keys up to 1.5 give a duration of 1.5. An authored value replaces that even when it is
    // shorter, and the keys beyond it are kept.
    double duration = r.lastTime;
    if (RigJson::Member(a, "duration", place) != nullptr) {
        duration = RigJson::Number(a, "duration", 0, place);
        if (duration < 0) {
            RigJson::Fail(place + "/duration", "is negative");
        }
    }
    return RigAnimation(name, duration, std::move(bones), std::move(colors), std::move(attachments),
                        std::move(events));
}

}  // namespace

std::vector<RigAnimation> RigAnimationReader::ReadAll(const json& root, const RigData::Parts& parts,
                                                      const std::string& assetName) {
    std::vector<RigAnimation> animations;
    const json* map = RigJson::Member(root, "animations", "");
    // An asset without animations gives an empty list and is not an error.
    if (map == nullptr) {
        return animations;
    }
    Reading reading{parts, assetName};
    for (const auto& [name, a] : RigJson::ObjectAt(*map, "/animations").items()) {
        animations.push_back(ReadAnimation(reading, name, a, "/animations/" + name));
    }
    return animations;
}

}  // namespace Platform::Rigs
