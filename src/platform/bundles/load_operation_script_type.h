// What scripts see of the package's asynchronous loads: "Engine.AssetBundles.LoadOperation", the base of
// the asset, bundle and bundle-file requests. Reading `isDone` polls the load, which is what moves it on,
// so a script that checks it once a frame sees the load finish as a routine awaiting it would.
#pragma once

#include <type_traits>

#include "platform/bundles/load_operation.h"
#include "platform/engine/type_info.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<LoadOperation>);

// Makes `derived` a subclass of LoadOperation for scripts. TypeBuilder::Base wants a StaticType(), and
// the load types are described by DescribeType.
template <typename T>
void WireLoadOperationBase(TypeInfo& derived) {
    static_assert(std::is_base_of_v<LoadOperation, T>);
    derived.base = &DescribeType(std::type_identity<LoadOperation>{});
    derived.toBase = [](void* self) -> void* { return static_cast<LoadOperation*>(static_cast<T*>(self)); };
}

}  // namespace Platform::Bundles
