/*
 * Builds the description through which scripts read the context fields of Logger and call its log
 * methods. The formatting wrappers turn the script's list into FormatArgs with ScriptFormatArgs
 * and hand Logger a pointer to it, or null when there is no list. Build first registers the
 * methods with a plain Value parameter and then rewrites the declared type of that parameter to a
 * list, so the registrations have to come first.
 */
#include "util/logger_script_type.h"

#include <memory>
#include <string>

#include "platform/engine/script_value_text.h"
#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Framework {
namespace {

// Each test matches one exact alternative of the variant, so the integer 3 is passed on as an
// int64_t and not as the double 3.0.
FormatValue ToFormatValue(const Platform::Value& value) {
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b;
    }
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    if (std::holds_alternative<std::monostate>(value)) {
        return std::monostate{};
    }
    return ScriptText(value);
}

// The list is nil or a list of any values.
Platform::FieldType ArgumentListType() {
    return ScriptTypes::TypeOf<std::vector<Platform::Value>>();
}

// args owns the converted values and lives until this function returns, so the pointer is good
// only during the call. An empty list still gives a non-null pointer, to zero arguments, while nil
// gives null.
void LogFormatted(const std::string& s, const Platform::Value& p) {
    const std::optional<FormatArgs> args = ScriptFormatArgs(p);
    Logger::Log(s, args ? &*args : nullptr);
}

void LogErrorFormatted(const std::string& s, const Platform::Value& p) {
    const std::optional<FormatArgs> args = ScriptFormatArgs(p);
    Logger::LogError(s, args ? &*args : nullptr);
}

// The list is converted before the condition is looked at, so an assertion that holds pays for the
// copy too.
void AssertFormatted(bool condition, const std::string& s, const Platform::Value& p) {
    const std::optional<FormatArgs> args = ScriptFormatArgs(p);
    Logger::Assert(condition, s, args ? &*args : nullptr);
}

Platform::TypeInfo Build() {
    using Platform::Value;
    Platform::TypeInfo type =
        Platform::TypeBuilder<Logger>("Logger")
            .StaticClass()
            .StaticField("clientVerstion", &Logger::clientVerstion)
            .StaticField("loginUid", &Logger::loginUid)
            .StaticField("localIP", &Logger::localIP)
            .StaticField("platName", &Logger::platName)
            .StaticField("sceneName", &Logger::sceneName)
            .StaticField("platChannel", &Logger::platChannel)
            .StaticField("DEBUG_BUILD_VER", &Logger::DEBUG_BUILD_VER)
            .StaticField("OpenLog", &Logger::OpenLog)
            .StaticProperty("useTime", [] { return Logger::useTime(); })
            .StaticProperty("useMemory", [] { return Logger::useMemory(); })
            .StaticMethod("Log", &LogFormatted)
            .Defaults({Value{}})
            .StaticMethod("Log", [](const Value& o) { Logger::Log(ScriptText(o)); })
            .StaticMethod("LogWhenDebug", [](const std::string&, const Value&) {})
            .Defaults({Value{}})
            .StaticMethod("Assert", &AssertFormatted)
            .Defaults({Value{}})
            .StaticMethod("LogError", &LogErrorFormatted)
            .Defaults({Value{}})
            .StaticMethod("LogToServer", [](const std::string& msg) { Logger::LogToServer(msg); })
            .StaticMethod("LogStackTrace", [](const std::string& str) { Logger::LogStackTrace(str); })
            .StaticMethod("Watch", [] { Logger::Watch(); })
            .Build();
    // The overload of Log that takes any value is described after the formatting one, so that a text
    // argument picks the formatting overload.
    ScriptTypes::DeclareParam(type, "LogWhenDebug", 1, ArgumentListType());
    // Parameters count from 0: the list of Assert follows the condition and the text, hence 2,
    // while that of LogError follows only the text.
    ScriptTypes::DeclareParam(type, "Assert", 2, ArgumentListType());
    ScriptTypes::DeclareParam(type, "LogError", 1, ArgumentListType());
    // DeclareParam takes the last overload of a name, which for Log is the one with a single
    // parameter, where index 1 does not exist. The formatting overload is therefore picked out by
    // its two parameters.
    for (Platform::MethodInfo& method : type.methods) {
        if (method.name == "Log" && method.params.size() == 2) {
            method.params[1].type = ArgumentListType();
        }
    }
    return type;
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<Logger>) {
    // Built on the first call, and only once even when several threads arrive together; later
    // calls return the same object.
    static const Platform::TypeInfo type = Build();
    return type;
}

std::optional<FormatArgs> ScriptFormatArgs(const Platform::Value& list) {
    const auto* items = std::get_if<std::shared_ptr<Platform::ValueList>>(&list);
    // Covers both a value that holds no list at all and one that holds a null list pointer.
    if (items == nullptr || !*items) {
        return std::nullopt;
    }
    FormatArgs args;
    args.reserve((*items)->items.size());
    for (const Platform::Value& item : (*items)->items) {
        args.push_back(ToFormatValue(item));
    }
    return args;
}

std::string ScriptText(const Platform::Value& value) {
    return Platform::ScriptValueText(value, "");
}

}  // namespace Framework
