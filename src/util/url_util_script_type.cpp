/*
 * Wraps the UrlUtil functions for scripts and converts maps on the way: parse results are put into
 * a StringMap, and the build calls hand on what Entries() returns. The wrappers keep no state and
 * add no checks, so text reaches UrlUtil just as the script gave it.
 */
#include "util/url_util_script_type.h"

#include <string>

#include "platform/engine/type_builder.h"
#include "util/string_map_script_type.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<UrlUtil>) {
    // Built by the first call and shared by later ones; C++ initialises a local static once, even
    // when several threads arrive together.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<UrlUtil>("Framework.UrlUtil")
            .StaticClass()
            .StaticMethod("ExtractQuery", [](const std::string& url) { return UrlUtil::ExtractQuery(url); })
            .StaticMethod(
                "ParseQueryString",
                [](const std::string& query) { return StringMap(UrlUtil::ParseQueryString(query)); })
            .StaticMethod("ParseUrlQuery",
                          [](const std::string& url) { return StringMap(UrlUtil::ParseUrlQuery(url)); })
            .StaticMethod("BuildQueryString",
                          [](const StringMap& map) { return UrlUtil::BuildQueryString(map.Entries()); })
            .StaticMethod("BuildUrlQuery",
                          [](const std::string& baseUrl, const StringMap& map) {
                              return UrlUtil::BuildUrlQuery(baseUrl, map.Entries());
                          })
            .StaticMethod("Decode", [](const std::string& text) { return UrlUtil::Decode(text); })
            .Build();
    return type;
}

}  // namespace Framework
