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
#include "platform/physics3d/collider.h"
#include "platform/physics3d/collision.h"
#include "util/string_map_script_type.h"

namespace {

template <typename F>
std::shared_ptr<const Platform::CallableSignature> SignatureOf() {
    return Platform::ValueTraits<std::function<F>>::Type().signature;
}

}  // namespace

// The families of the declaration that this build has. Still to come with the parts that use them: the
// tween library's getters, setters and callbacks, the social SDK's result callbacks, the attribution result,
// the audio playlist, game notifications, recycling-list and table-view callbacks and
// factories, the Apple credential and sign-in result, rich-text information, asynchronous operations,
// the physics contact batch, sprites and textures, the legacy web object, the asset-bundle package's requests
// and handler factories, the three-string formatter and layout-element query, and the engine UI event types.
const std::vector<std::shared_ptr<const Platform::CallableSignature>>& ZLuaDelegateKeeper::Keep() {
    using Framework::StringMap;
    static const std::vector<std::shared_ptr<const Platform::CallableSignature>> kept = {
        // One-argument callbacks.
        SignatureOf<void(bool)>(),
        SignatureOf<void(const StringMap&)>(),
        SignatureOf<void(int)>(),
        SignatureOf<void(float)>(),
        SignatureOf<void(const std::string&)>(),
        SignatureOf<void(Platform::Ref<Platform::GameObject>, int)>(),
        SignatureOf<void(Platform::Ref<Platform::Object>)>(),
        SignatureOf<void(std::shared_ptr<Geovant::GeovantResult>)>(),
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
    return kept;
}

bool ZLuaDelegateKeeper::Keeps(std::string_view fullName) {
    const auto& kept = Keep();
    return std::any_of(kept.begin(), kept.end(),
                       [fullName](const auto& signature) { return signature->fullName == fullName; });
}
