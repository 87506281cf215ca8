// What scripts see of DownloadManager: the static class "Framework.DownloadManager" with the on-demand
// bundle downloads and the questions about where bundles are.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "update/download_manager.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<DownloadManager>);

}  // namespace Framework
