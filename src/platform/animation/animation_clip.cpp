/*
 * Turns a JSON text into a clip and poses objects from it. Reading goes from the document down to
 * curves and single keys, and the first thing wrong throws an error carrying its place in the
 * document. That error is caught at the public entry, which logs it and returns null, so callers
 * get either a whole clip or none. Posing clamps the time once and then writes every curve whose
 * target is found, with no weights or mixing; the player does its own mixing from the same tracks.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/json/json_reader.h"

namespace Platform {
namespace {

using nlohmann::json;

// Carries a message from the readers up to Parse, which catches it; it does not derive from
// std::exception and so needs its own handler.
struct ClipError {
    std::string message;
};

// Being noreturn lets the readers go on without a return after a failed check, as at the end of
// ReadWrapMode.
[[noreturn]] void Fail(const std::string& place, std::string_view what) {
    throw ClipError{fmt::format("{} {}", place, what)};
}

float Finite(const json& v, const std::string& place) {
    // The limit lies just under the largest float (about 3.4e38), so a double such as 1e39 is
    // refused instead of overflowing in the conversion below.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > 3.0e38) {
        Fail(place, "is not a finite number");
    }
    return v.get<float>();
}

// Missing keys arrive here as a JSON null and fail the array check, so a curve has at least one
// key.
ClipCurve ReadKeys(const json& keys, const std::string& place) {
    if (!keys.is_array() || keys.empty() || keys.size() > AnimationClip::MAX_KEYS) {
        Fail(place, fmt::format("is not an array of 1 to {} keys", AnimationClip::MAX_KEYS));
    }
    std::vector<ClipKey> out;
    bool tangents = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = fmt::format("{}/{}", place, i);
        const json& k = keys[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
            Fail(at, "is not [time, value] or [time, value, inTangent, outTangent]");
        }
        ClipKey key{Finite(k[0], at + "/0"), Finite(k[1], at + "/1"), 0, 0};
        if (key.time < 0) {
            Fail(at + "/0", "is negative");
        }
        if (k.size() == 4) {
            key.inTangent = Finite(k[2], at + "/2");
            key.outTangent = Finite(k[3], at + "/3");
            // One key with tangents decides for the whole curve: in [[0, 0], [0.3, 1, 0, 0]] the
            // first key takes part with tangents of 0 and the straight-line form is not used.
            tangents = true;
        }
        out.push_back(key);
    }
    // Keys may come in any order; those with equal times keep the order of the document.
    std::stable_sort(out.begin(), out.end(),
                     [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    return tangents ? ClipCurve(std::move(out)) : ClipCurve::Linear(std::move(out));
}

// Names are matched exactly, with case. Clamp and Default both give Once, and a value that is not
// text matches nothing and fails.
WrapMode ReadWrapMode(const json& root) {
    const auto found = root.find("wrapMode");
    if (found == root.end()) {
        return WrapMode::Once;
    }
    const std::string mode = found->is_string() ? found->get<std::string>() : "";
    if (mode == "Once" || mode == "Clamp" || mode == "Default") {
        return WrapMode::Once;
    }
    if (mode == "Loop") {
        return WrapMode::Loop;
    }
    if (mode == "PingPong") {
        return WrapMode::PingPong;
    }
    if (mode == "ClampForever") {
        return WrapMode::ClampForever;
    }
    Fail("/wrapMode", "is not Once, Loop, PingPong or ClampForever");
}

std::shared_ptr<AnimationClip> Read(const json& root) {
    if (!root.is_object()) {
        Fail("the document", "is not an object");
    }
    std::vector<ClipTrack> tracks;
    float end = 0;
    if (const auto curves = root.find("curves"); curves != root.end()) {
        if (!curves->is_array() || curves->size() > AnimationClip::MAX_CURVES) {
            Fail("/curves", fmt::format("is not an array of at most {} curves", AnimationClip::MAX_CURVES));
        }
        for (size_t i = 0; i < curves->size(); ++i) {
            const std::string place = fmt::format("/curves/{}", i);
            const json& c = (*curves)[i];
            if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
                Fail(place, "is not an object with a \"property\"");
            }
            const std::string property = c["property"].get<std::string>();
            const auto parsed = ClipBinding::Parse(property);
            if (!parsed) {
                Fail(place + "/property", fmt::format("'{}' is not a property that clips animate", property));
            }
            const auto path = c.find("path");
            if (path != c.end() && !path->is_string()) {
                Fail(place + "/path", "is not a text");
            }
            ClipTrack track{path != c.end() ? path->get<std::string>() : "", *parsed,
                            ReadKeys(c.contains("keys") ? c["keys"] : json(), place + "/keys")};
            end = std::max(end, track.curve.EndTime());
            tracks.push_back(std::move(track));
        }
    }
    // Without "length" the clip ends with its latest key over all curves, or at 0 without curves.
    // A given length wins even when shorter: with keys up to 0.3 and a length of 0.2, the part
    // after 0.2 is not shown.
    float length = end;
    if (const auto l = root.find("length"); l != root.end()) {
        length = Finite(*l, "/length");
        if (length < 0) {
            Fail("/length", "is negative");
        }
    }
    float frameRate = 60;
    if (const auto f = root.find("frameRate"); f != root.end()) {
        frameRate = Finite(*f, "/frameRate");
    }
    return std::make_shared<AnimationClip>(length, frameRate, ReadWrapMode(root), std::move(tracks));
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view text, const std::string& name) {
    Json::JsonError error;
    // The 16 bounds the nesting depth and MAX_BYTES (4 MiB) the size of the text.
    const std::optional<json> document = Json::Parse(text, name, &error, 16, MAX_BYTES);
    if (!document) {
        Debug::LogError(fmt::format("animation clip {}: {}", name, error.message));
        return nullptr;
    }
    try {
        std::shared_ptr<AnimationClip> clip = Read(*document);
        clip->SetName(name);
        return clip;
    } catch (const ClipError& e) {
        Debug::LogError(fmt::format("animation clip {}: {}", name, e.message));
    } catch (const json::exception& e) {
        Debug::LogError(fmt::format("animation clip {}: {}", name, e.what()));
    }
    return nullptr;
}

AnimationClip* AnimationClip::Load(std::string_view json, const std::string& name) {
    std::shared_ptr<AnimationClip> clip = Parse(json, name);
    if (!clip) {
        return nullptr;
    }
    // Taken before the move below empties `clip`. The store receives the owning pointer, and the
    // caller gets one that owns nothing.
    AnimationClip* raw = clip.get();
    Engine::Current().Assets().Register(name, std::move(clip));
    return raw;
}

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    // Clamping would not remove a NaN, so non-finite times are refused before it.
    if (root == nullptr || !std::isfinite(time)) {
        return;
    }
    time = std::clamp(time, 0.0f, length_);
    for (const ClipTrack& track : tracks_) {
        GameObject* target = track.path.empty() ? root : root->FindChild(track.path);
        if (target != nullptr) {
            ClipBinding::Write(*target, track.property, track.curve.Evaluate(time));
        }
    }
}

}  // namespace Platform
