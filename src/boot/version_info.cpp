#include "boot/version_info.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/exceptions.h"
#include "platform/json/json_reader.h"

namespace Framework {
namespace {

using nlohmann::json;

// The returned pointer points into the given object and is valid only as long as that object lives
// unchanged.
const json* Member(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

[[noreturn]] void ThrowWrongType(const std::string& where, const char* expected) {
    throw System::FormatException("version.json: " + where + " must be " + expected);
}

std::string ReadText(const json& node, const char* name, const std::string& where) {
    const json* value = Member(node, name);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        ThrowWrongType(where + "." + name, "a text");
    }
    return value->get<std::string>();
}

// Accepts whole numbers in either JSON form: 7 and 7.0 both give 7, while 7.5, 3000000000 and the
// text "7" throw.
int ReadInt(const json& node, const char* name, const std::string& where) {
    const json* value = Member(node, name);
    if (value == nullptr) {
        return 0;
    }
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // True for signed and unsigned values alike, hence the second test for which 64-bit type to
    // read.
    if (value->is_number_integer()) {
        // Unsigned and signed JSON integers both fit in 64 bits here; compare as double to keep one bound.
        const double number = value->is_number_unsigned() ? static_cast<double>(value->get<uint64_t>())
                                                          : static_cast<double>(value->get<int64_t>());
        if (number < low || number > high) {
            ThrowWrongType(where + "." + name, "an integer in the int range");
        }
        return static_cast<int>(number);
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // The range is checked before the cast because converting an out-of-range double to int is
        // undefined.
        if (std::trunc(number) != number || number < low || number > high) {
            ThrowWrongType(where + "." + name, "an integer in the int range");
        }
        return static_cast<int>(number);
    }
    ThrowWrongType(where + "." + name, "an integer");
}

VersionNode ReadNode(const json& node, const std::string& where) {
    if (!node.is_object()) {
        ThrowWrongType(where, "an object");
    }
    VersionNode out;
    out.BundleVersion = ReadText(node, "BundleVersion", where);
    out.ResVersion = ReadInt(node, "ResVersion", where);
    out.ServerCode = ReadText(node, "ServerCode", where);
    return out;
}

json WriteNode(const VersionNode& node) {
    return {{"BundleVersion", node.BundleVersion},
            {"ResVersion", node.ResVersion},
            {"ServerCode", node.ServerCode}};
}

}  // namespace

VersionInfo VersionInfo::FromJson(const std::string& text) {
    Platform::Json::JsonError error;
    std::optional<json> parsed = Platform::Json::Parse(text, "version.json", &error);
    if (!parsed) {
        throw System::FormatException(error.message);
    }
    const json root = std::move(*parsed);
    if (!root.is_object()) {
        ThrowWrongType("the document", "an object");
    }
    VersionInfo info;
    if (const json* online = Member(root, "Online")) {
        info.Online = ReadNode(*online, "\"Online\"");
    }
    if (const json* review = Member(root, "Review")) {
        info.Review = ReadNode(*review, "\"Review\"");
    }
    return info;
}

std::string VersionInfo::ToJson() const {
    json root = {{"Online", WriteNode(Online)}};
    if (Review) {
        root["Review"] = WriteNode(*Review);
    }
    // A record read from the CDN may carry bytes that are not UTF-8; they are written replaced.
    return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace Framework
