// The plain records of a skeleton's data: bones and slots in their setup pose, image attachments, event
// definitions and the keys of the animation timelines. Values; built by RigDataReader, read-only after.
#pragma once

#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/skeleton/rig_curve.h"

namespace Platform::Rigs {

struct RigBoneData {
    std::string name;
    int parent = -1;  // index of a bone listed before this one; -1 for the root
    float x = 0;
    float y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1;
    float scaleY = 1;
};

// A slot holds at most one attachment at a time on its bone; slots draw in the order they are listed.
struct RigSlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // the setup attachment; empty for none
    Color color = Color::White();
};

// A picture placed relative to its slot's bone: the named sprite drawn as a rectangle of width x height
// centred at (x, y), turned and scaled. A width or height of 0 takes the sprite's own size.
struct RigImageAttachment {
    std::string name;
    std::string image;  // the sprite's asset name
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    float width = 0;
    float height = 0;
    Color color = Color::White();
};

struct RigEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// One firing of a keyed event, as listeners receive it: the event's name, its time in the animation and
// its values (the key's own, else the definition's).
struct RigEvent {
    std::string name;
    double time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

enum class RigBoneProperty : unsigned char { Rotate = 1, Translate = 2, Scale = 4 };

// Rotate: `a` is the angle added to the setup rotation. Translate: (a, b) is added to the setup position.
// Scale: (a, b) multiplies the setup scale. `curve` leads from this key to the next.
struct RigBoneKey {
    double time = 0;
    float a = 0;
    float b = 0;
    RigCurve curve;
};

struct RigBoneTimeline {
    int bone = 0;
    RigBoneProperty property = RigBoneProperty::Rotate;
    std::vector<RigBoneKey> keys;  // ascending time, at least one
};

struct RigColorKey {
    double time = 0;
    Color color = Color::White();
    RigCurve curve;
};

struct RigColorTimeline {
    int slot = 0;
    std::vector<RigColorKey> keys;
};

// Attachment changes are held until the next key; an empty name hides the slot.
struct RigAttachmentKey {
    double time = 0;
    std::string name;
};

struct RigAttachmentTimeline {
    int slot = 0;
    std::vector<RigAttachmentKey> keys;
};

struct RigMix {
    int from = 0;
    int to = 0;
    float duration = 0;
};

}  // namespace Platform::Rigs
