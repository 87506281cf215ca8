#include "app/z_lua_delegate_keeper.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "compliance/geovant_result_script_type.h"
#include "network/vx_network_base.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_builder.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/rect_offset.h"
#include "platform/math/vector2.h"
#include "platform/math/vector2_int.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/collision.h"
#include "util/string_map_script_type.h"

namespace {

template <typename F>
std::shared_ptr<const Platform::CallableSignature> SignatureOf() {
    return Platform::ValueTraits<std::function<F>>::Type().signature;
}

// The tween library's value getter and setter for each type it animates through such a pair.
template <typename... T>
void AddGettersAndSetters(std::vector<std::shared_ptr<const Platform::CallableSignature>>& kept) {
    (kept.push_back(SignatureOf<T()>()), ...);
    (kept.push_back(SignatureOf<void(T)>()), ...);
}

}  // namespace

// The families of the declaration that this build has. Still to come with the parts that use them: the
// social SDK's result callbacks, the attribution result, the audio playlist, game notifications,
// recycling-list and table-view callbacks and factories, the Apple credential and sign-in result, rich-text
// information, asynchronous operations, the physics contact batch, sprites and textures, the legacy web
// object, the asset-bundle package's requests and handler factories, the three-string formatter and
// layout-element query, and the engine UI event types.
const std::vector<std::shared_ptr<const Platform::CallableSignature>>& ZLuaDelegateKeeper::Keep() {
    using Framework::StringMap;
    static const std::vector<std::shared_ptr<const Platform::CallableSignature>> kept = [] {
        std::vector<std::shared_ptr<const Platform::CallableSignature>> list = {
            // One-argument callbacks; the int, float and text ones are also the tween library's waypoint
            // callback, virtual float callback and text setter.
            SignatureOf<void(bool)>(),
            SignatureOf<void(const StringMap&)>(),
            SignatureOf<void(int)>(),
            SignatureOf<void(float)>(),
            SignatureOf<void(const std::string&)>(),
            SignatureOf<void(Platform::Ref<Platform::GameObject>, int)>(),
            SignatureOf<void(Platform::Ref<Platform::Object>)>(),
            SignatureOf<void(std::shared_ptr<Geovant::GeovantResult>)>(),
            // The display adapter's screen change: two sizes and whether the screen turned.
            SignatureOf<void(Platform::Vector2Int, Platform::Vector2Int, bool)>(),
            // The physics relays' actions: a collider, a collision.
            SignatureOf<void(Platform::Ref<Platform::Collider>)>(),
            SignatureOf<void(std::shared_ptr<Platform::Collision>)>(),
            // A bool query.
            SignatureOf<bool()>(),
            // The game-server connection's event callback (sender, result, message) and its received-message
            // callback.
            SignatureOf<void(const Platform::Value&, int32_t, const std::string&)>(),
            SignatureOf<void(const std::vector<uint8_t>&)>(),
        };
        using namespace Platform;
        AddGettersAndSetters<double, int32_t, int64_t, float, uint32_t, uint64_t, Color, Quaternion, Rect,
                             RectOffset, Vector2, Vector3, Vector4>(list);
        list.push_back(SignatureOf<std::string()>());
        return list;
    }();
    return kept;
}

bool ZLuaDelegateKeeper::Keeps(std::string_view fullName) {
    const auto& kept = Keep();
    return std::any_of(kept.begin(), kept.end(),
                       [fullName](const auto& signature) { return signature->fullName == fullName; });
}
