// What scripts see of an on-demand download handle: "Framework.ResDownloadRequest", as DownloadManager
// hands it out. The type itself stays out of the scripting surface (scripts cannot name or create one),
// but a handle they receive answers its state and can be disposed.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "update/res_download_request.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<ResDownloadRequest>);

}  // namespace Framework
