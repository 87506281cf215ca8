/*
 * Describes the platform enum to the scripting type system by pairing each script name with its
 * number.
 */
#include "platform/engine/runtime_platform.h"

#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& DescribeType(std::type_identity<RuntimePlatform>) {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. The numbers repeat those of the enum in the header and must be changed together with
    // them.
    static const TypeInfo type =
        DescribeEnum<RuntimePlatform>("Engine.RuntimePlatform", {{"OSXEditor", 0},
                                                                 {"OSXPlayer", 1},
                                                                 {"WindowsPlayer", 2},
                                                                 {"WindowsEditor", 7},
                                                                 {"IPhonePlayer", 8},
                                                                 {"Android", 11},
                                                                 {"LinuxPlayer", 13},
                                                                 {"LinuxEditor", 16},
                                                                 {"WebGLPlayer", 17}});
    return type;
}

}  // namespace Platform
