#include "platform/bundles/load_operation_script_type.h"

#include "platform/engine/type_builder.h"

namespace Platform::Bundles {
namespace {

// Property getters see the object as const, but polling is what advances a load. The object itself is
// never const: scripts hold it through shared ownership.
bool PollDone(const LoadOperation& operation) {
    return const_cast<LoadOperation&>(operation).IsDone();
}

}  // namespace

const TypeInfo& DescribeType(std::type_identity<LoadOperation>) {
    static const TypeInfo type = TypeBuilder<LoadOperation>("Engine.AssetBundles.LoadOperation")
                                     .Property("isDone", &PollDone)
                                     .Property("isFinished", &LoadOperation::IsFinished)
                                     .Property("error", &LoadOperation::Error)
                                     .Method("IsDone", &LoadOperation::IsDone)
                                     .Method("Succeeded", &LoadOperation::Succeeded)
                                     .Method("Wait", &LoadOperation::Wait)
                                     .Build();
    return type;
}

}  // namespace Platform::Bundles
