// A clip of the clip animation player ("Engine.AnimationClip"): curves over time that animate the
// transform, rectangle, colour, canvas-group alpha and active state of an object and those below it (see
// clip_binding.h), a length and a wrap mode. Read from a JSON asset; an engine object kept by the asset
// store, which scene files name by its asset name. Read-only once read; main thread only.
//
// The JSON form:
//   { "length": 0.3, "frameRate": 60, "wrapMode": "Once",
//     "curves": [ { "path": "", "property": "localScale.x", "keys": [[0, 0.8], [0.3, 1]] },
//                 { "path": "Panel/Title", "property": "color.a",
//                   "keys": [[0, 0, 0, 3.3], [0.3, 1, 0, 0]] } ] }
// A key is [time, value] (straight lines between such keys) or [time, value, inTangent, outTangent].
// "length" defaults to the last key's time; "wrapMode" is Once, Loop, PingPong or ClampForever;
// "path" is relative to the animated object, "" for the object itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_enums.h"
#include "platform/animation/clip_binding.h"
#include "platform/animation/clip_curve.h"
#include "platform/engine/object.h"

namespace Platform {

struct ClipTrack {
    std::string path;
    ClipProperty property = ClipProperty::LocalPositionX;
    ClipCurve curve;
};

class AnimationClip final : public Object {
  public:
    static constexpr size_t MAX_BYTES = 4u << 20;
    static constexpr size_t MAX_CURVES = 4096;
    static constexpr size_t MAX_KEYS = 65536;

    AnimationClip(float length, float frameRate, WrapMode wrapMode, std::vector<ClipTrack> tracks)
        : length_(length), frameRate_(frameRate), wrapMode_(wrapMode), tracks_(std::move(tracks)) {}

    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

    // Reads `json`; null with a log line naming `name` and the place when it is not a clip: not JSON,
    // nested too deeply, a curve of an unknown property, a key that is not two or four finite numbers, a
    // negative time or length, more than MAX_CURVES curves or MAX_KEYS keys in one.
    static std::shared_ptr<AnimationClip> Parse(std::string_view json, const std::string& name);
    // As Parse, and kept in the running engine's asset store under `name`.
    static AnimationClip* Load(std::string_view json, const std::string& name);

    float Length() const { return length_; }
    float FrameRate() const { return frameRate_; }
    WrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    const std::vector<ClipTrack>& Tracks() const { return tracks_; }
    // Poses `root` and those below it as the clip is at `time` (seconds, clamped to the clip). Curves whose
    // path or component is missing are skipped.
    void SampleAnimation(GameObject* root, float time) const;

  private:
    float length_;
    float frameRate_;
    WrapMode wrapMode_;
    std::vector<ClipTrack> tracks_;
};

}  // namespace Platform
