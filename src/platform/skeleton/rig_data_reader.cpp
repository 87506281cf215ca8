/*
 * Builds the parts of a skeleton from JSON text, replacing the names that link bones, slots and
 * animations with list indexes. Read parses the text and hands the document to ReadParts, which
 * runs one reader per section, each relying on the sections read before it. A section reader
 * reports bad content through RigJson::Fail, which does not return; Read catches the error and
 * turns it into a message and an empty result, so half-read parts do not reach the caller.
 */
#include "platform/skeleton/rig_data_reader.h"

#include <fmt/format.h>

#include "platform/json/json_reader.h"
#include "platform/skeleton/rig_animation_reader.h"
#include "platform/skeleton/rig_json.h"

namespace Platform::Rigs {
namespace {

using nlohmann::json;

// Reads the one section that must be present. Because a parent is looked up among the bones
// already read, a bone's parent index is always lower than its own; that rules out cycles and lets
// a single pass in list order meet parents before their children.
std::vector<RigBoneData> ReadBones(const json& root) {
    const json* list = RigJson::Member(root, "bones", "");
    if (list == nullptr) {
        RigJson::Fail("/bones", "is missing");
    }
    RigJson::ArrayAt(*list, "/bones");
    // Checked before anything is read, so the limit also bounds the work of the name scans below,
    // which compare each bone with those before it.
    if (list->empty() || list->size() > RigDataReader::MAX_BONES) {
        RigJson::Fail("/bones", fmt::format("holds {} bones (1 to {} allowed)", list->size(),
                                            RigDataReader::MAX_BONES));
    }
    std::vector<RigBoneData> bones;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string place = fmt::format("/bones/{}", i);
        const json& b = RigJson::ObjectAt((*list)[i], place);
        RigBoneData bone;
        bone.name = RigJson::Text(b, "name", place);
        if (bone.name.empty()) {
            RigJson::Fail(place, "has no name");
        }
        // Names are how children and slots refer to a bone. With a repeated name the lookups would
        // find the first one and the second could not be reached.
        for (const RigBoneData& other : bones) {
            if (other.name == bone.name) {
                RigJson::Fail(place, fmt::format("repeats the bone name '{}'", bone.name));
            }
        }
        const std::string parent = RigJson::Text(b, "parent", place);
        if (!parent.empty()) {
            // The list holds just the bones before this one, so a bone that names itself or a
            // later bone fails here. With root and arm read, a third bone naming arm gets parent
            // 1.
            const auto found = std::find_if(bones.begin(), bones.end(),
                                            [&parent](const RigBoneData& p) { return p.name == parent; });
            if (found == bones.end()) {
                RigJson::Fail(
                    place,
                    fmt::format("names the parent '{}', which is not a bone listed before it", parent));
            }
            // The position in this vector equals the position in the JSON list, because each entry
            // either adds exactly one bone or ends the reading.
            bone.parent = static_cast<int>(found - bones.begin());
        } else if (i > 0) {
            // The first bone may leave its parent out, and in fact has to: nothing is listed
            // before it, so any parent it named would fail the search above.
            RigJson::Fail(place, "has no parent (only the first bone is the root)");
        }
        // Offsets and rotation default to 0 and scales to 1, so a bone that gives none of them
        // sits on its parent unchanged.
        bone.x = RigJson::Number(b, "x", 0, place);
        bone.y = RigJson::Number(b, "y", 0, place);
        bone.rotation = RigJson::Number(b, "rotation", 0, place);
        bone.scaleX = RigJson::Number(b, "scaleX", 1, place);
        bone.scaleY = RigJson::Number(b, "scaleY", 1, place);
        bones.push_back(std::move(bone));
    }
    return bones;
}

// Gives -1 for an unknown name. Bone names are never empty after ReadBones, so an empty name is
// unknown too and a slot without a bone is refused.
int BoneIndex(const std::vector<RigBoneData>& bones, const std::string& name) {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Slots may be missing altogether, which gives an empty list. Order is kept as written, since a
// slot's position is both its draw order and the index the skins use.
std::vector<RigSlotData> ReadSlots(const json& root, const std::vector<RigBoneData>& bones) {
    std::vector<RigSlotData> slots;
    const json* list = RigJson::Member(root, "slots", "");
    if (list == nullptr) {
        return slots;
    }
    RigJson::ArrayAt(*list, "/slots");
    if (list->size() > RigDataReader::MAX_SLOTS) {
        RigJson::Fail("/slots", fmt::format("holds more than {} slots", RigDataReader::MAX_SLOTS));
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string place = fmt::format("/slots/{}", i);
        const json& s = RigJson::ObjectAt((*list)[i], place);
        RigSlotData slot;
        slot.name = RigJson::Text(s, "name", place);
        if (slot.name.empty()) {
            RigJson::Fail(place, "has no name");
        }
        const std::string bone = RigJson::Text(s, "bone", place);
        slot.bone = BoneIndex(bones, bone);
        if (slot.bone < 0) {
            RigJson::Fail(place, fmt::format("names the bone '{}', which does not exist", bone));
        }
        // Kept as a name and not checked here: the skins that hold the attachments are read after
        // the slots, and different skins may offer different images under one name.
        slot.attachment = RigJson::Text(s, "attachment", place);
        slot.color = RigJson::ColorOf(s, "color", Color::White(), place);
        slots.push_back(std::move(slot));
    }
    return slots;
}

// Returns the first slot of that name, or -1, which ReadSkins turns into an error.
int SlotIndex(const std::vector<RigSlotData>& slots, const std::string& name) {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The name comes from the key in the skin's map, not from a member of the object. A width or
// height of 0 is accepted and is what a missing one becomes; only negative sizes are refused.
RigImageAttachment ReadAttachment(const std::string& name, const json& a, const std::string& place) {
    RigJson::ObjectAt(a, place);
    RigImageAttachment attachment;
    attachment.name = name;
    attachment.image = RigJson::Text(a, "image", place);
    if (attachment.image.empty()) {
        attachment.image = name;
    }
    attachment.x = RigJson::Number(a, "x", 0, place);
    attachment.y = RigJson::Number(a, "y", 0, place);
    attachment.rotation = RigJson::Number(a, "rotation", 0, place);
    attachment.scaleX = RigJson::Number(a, "scaleX", 1, place);
    attachment.scaleY = RigJson::Number(a, "scaleY", 1, place);
    attachment.width = RigJson::Number(a, "width", 0, place);
    attachment.height = RigJson::Number(a, "height", 0, place);
    if (attachment.width < 0 || attachment.height < 0) {
        RigJson::Fail(place, "has a negative size");
    }
    attachment.color = RigJson::ColorOf(a, "color", Color::White(), place);
    return attachment;
}

// nlohmann::json keeps object members sorted by key, so the skins come out in name order and not
// in the order of the file: "default" follows "blue" even if written first. Code that needs a
// certain skin should look it up by name rather than by position.
std::vector<RigSkin> ReadSkins(const json& root, const std::vector<RigSlotData>& slots) {
    std::vector<RigSkin> skins;
    const json* map = RigJson::Member(root, "skins", "");
    if (map == nullptr) {
        return skins;
    }
    RigJson::ObjectAt(*map, "/skins");
    for (const auto& [skinName, skinSlots] : map->items()) {
        const std::string skinPlace = "/skins/" + skinName;
        // Sized by the number of slots, so that every index SlotIndex finds below fits the skin.
        // This is why the slots have to be complete before the skins are read.
        RigSkin skin(skinName, slots.size());
        for (const auto& [slotName, attachments] : RigJson::ObjectAt(skinSlots, skinPlace).items()) {
            const std::string slotPlace = skinPlace + "/" + slotName;
            const int slot = SlotIndex(slots, slotName);
            if (slot < 0) {
                RigJson::Fail(slotPlace, "names a slot that does not exist");
            }
            for (const auto& [attachmentName, a] : RigJson::ObjectAt(attachments, slotPlace).items()) {
                skin.Add(slot, ReadAttachment(attachmentName, a, slotPlace + "/" + attachmentName));
            }
        }
        skins.push_back(std::move(skin));
    }
    return skins;
}

std::vector<RigEventData> ReadEvents(const json& root) {
    std::vector<RigEventData> events;
    const json* map = RigJson::Member(root, "events", "");
    if (map == nullptr) {
        return events;
    }
    for (const auto& [name, e] : RigJson::ObjectAt(*map, "/events").items()) {
        const std::string place = "/events/" + name;
        RigJson::ObjectAt(e, place);
        RigEventData data;
        data.name = name;
        // The cast drops the fraction, so 2.7 becomes 2 and -2.7 becomes -2.
        data.intValue = static_cast<int>(RigJson::Number(e, "int", 0, place));
        data.floatValue = RigJson::Number(e, "float", 0, place);
        data.stringValue = RigJson::Text(e, "string", place);
        events.push_back(std::move(data));
    }
    return events;
}

// Unlike BoneIndex and SlotIndex this fails by itself on an unknown name instead of giving -1, so
// its callers can use the result unchecked. Nothing is returned after the loop because Fail does
// not come back.
int AnimationIndex(const std::vector<RigAnimation>& animations, const std::string& name,
                   const std::string& place) {
    for (size_t i = 0; i < animations.size(); ++i) {
        if (animations[i].Name() == name) {
            return static_cast<int>(i);
        }
    }
    RigJson::Fail(place, fmt::format("names the animation '{}', which does not exist", name));
}

// Stores each mix as a pair of animation indexes, which stay right only while the animation list
// keeps its order. With idle, run and walk at 0, 1 and 2, a mix from walk to idle becomes from 2,
// to 0. Repeated pairs are all kept.
std::vector<RigMix> ReadMixes(const json& root, const std::vector<RigAnimation>& animations) {
    std::vector<RigMix> mixes;
    const json* list = RigJson::Member(root, "mixes", "");
    if (list == nullptr) {
        return mixes;
    }
    RigJson::ArrayAt(*list, "/mixes");
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string place = fmt::format("/mixes/{}", i);
        const json& m = RigJson::ObjectAt((*list)[i], place);
        RigMix mix;
        mix.from = AnimationIndex(animations, RigJson::Text(m, "from", place), place + "/from");
        mix.to = AnimationIndex(animations, RigJson::Text(m, "to", place), place + "/to");
        mix.duration = RigJson::Number(m, "duration", 0, place);
        // RigData::MixDuration answers -1 for a pair without a mix, so a stored -1 would look like
        // no mix at all. A duration of 0 is valid and differs from leaving the pair out.
        if (mix.duration < 0) {
            RigJson::Fail(place + "/duration", "is negative");
        }
        mixes.push_back(mix);
    }
    return mixes;
}

// The order matters: slots look up bones, skins look up slots, and mixes look up animations.
// Moving a reader ahead of the section it depends on would make valid names fail as unknown.
RigData::Parts ReadParts(const json& root, const std::string& name) {
    RigJson::ObjectAt(root, "the document");
    RigData::Parts parts;
    parts.bones = ReadBones(root);
    parts.slots = ReadSlots(root, parts.bones);
    parts.skins = ReadSkins(root, parts.slots);
    parts.events = ReadEvents(root);
    // Gets the parts while they are still being filled: bones, slots, skins and events are ready
    // at this point, but the mixes and the default mix are not.
    parts.animations = RigAnimationReader::ReadAll(root, parts, name);
    parts.mixes = ReadMixes(root, parts.animations);
    parts.defaultMix = RigJson::Number(root, "defaultMix", 0, "");
    if (parts.defaultMix < 0) {
        RigJson::Fail("/defaultMix", "is negative");
    }
    return parts;
}

}  // namespace

// Returns the parts or, on failure, an empty optional with the reason in error. The pointer is
// written through without a check, so it must not be null; on success it is left untouched.
std::optional<RigData::Parts> RigDataReader::Read(std::string_view text, const std::string& name,
                                                  std::string* error) {
    Json::JsonError jsonError;
    // The depth and size limits go to the parser, so they apply before any section reader sees the
    // document.
    const std::optional<json> document = Json::Parse(text, name, &jsonError, MAX_DEPTH, MAX_BYTES);
    if (!document) {
        *error = fmt::format("skeleton data {}: {}", name, jsonError.message);
        return std::nullopt;
    }
    // Two kinds of failure end here: content the readers refuse, and exceptions of the JSON
    // library itself, such as one for a value of an unexpected type. Both become a message that
    // names the data; other exceptions pass on to the caller.
    try {
        return ReadParts(*document, name);
    } catch (const RigJson::Error& e) {
        *error = fmt::format("skeleton data {}: {}", name, e.message);
    } catch (const nlohmann::json::exception& e) {
        *error = fmt::format("skeleton data {}: {}", name, e.what());
    }
    return std::nullopt;
}

}  // namespace Platform::Rigs
