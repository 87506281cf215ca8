/*
 * Describes the download handle to scripts by binding member functions directly, with isDone and
 * progress read as properties and the rest called as methods.
 */
#include "update/res_download_request_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<ResDownloadRequest>) {
    // Created on the first call and shared by later ones.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<ResDownloadRequest>("Framework.ResDownloadRequest")
            .Property("isDone", &ResDownloadRequest::isDone)
            .Property("progress", &ResDownloadRequest::progress)
            .Method("Success", &ResDownloadRequest::Success)
            .Method("Dispose", &ResDownloadRequest::Dispose)
            .Method("SetIsCopyFromCache", &ResDownloadRequest::SetIsCopyFromCache)
            .Build();
    return type;
}

}  // namespace Framework
