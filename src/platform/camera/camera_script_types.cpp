// The script and scene-file descriptions of cameras and image effects ("Engine.Camera",
// "Engine.CameraClearFlags", "Engine.ImageEffect").
#include <vector>

#include "platform/camera/camera_script_types.h"

#include "platform/camera/camera.h"
#include "platform/camera/image_effect.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& DescribeType(std::type_identity<CameraClearFlags>) {
    static const TypeInfo type = DescribeEnum<CameraClearFlags>(
        "Engine.CameraClearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
    return type;
}

const TypeInfo& Camera::StaticType() {
    using C = Camera;
    static const TypeInfo type =
        TypeBuilder<C>("Engine.Camera")
            .Base<Behaviour>()
            .Creatable()
            .SerializedProperty("cullingMask", &C::CullingMask, &C::SetCullingMask)
            .SerializedProperty("depth", &C::Depth, &C::SetDepth)
            .SerializedProperty("clearFlags", &C::ClearFlags, &C::SetClearFlags)
            .SerializedProperty("backgroundColor", &C::BackgroundColor, &C::SetBackgroundColor)
            .Property("aspect", &C::Aspect, &C::SetAspect)
            .Method("ResetAspect", &C::ResetAspect)
            .StaticProperty("main", [] { return Ref<C>(C::Main()); })
            .StaticProperty("allCamerasCount", [] { return static_cast<int>(C::AllCameras().size()); })
            .Build();
    return type;
}

const TypeInfo& Camera::GetTypeInfo() const {
    return StaticType();
}

const TypeInfo& ImageEffect::StaticType() {
    static const TypeInfo type = TypeBuilder<ImageEffect>("Engine.ImageEffect").Base<MonoBehaviour>().Build();
    return type;
}

const TypeInfo& ImageEffect::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform

namespace Platform {

std::vector<const TypeInfo*> CameraScriptTypes() {
    return {&Camera::StaticType(), &TypeOf<CameraClearFlags>(), &TypeOf<LayerMask>()};
}

}  // namespace Platform
