/*
 * Exposes the analytics hub to scripts as a static class whose methods forward straight to
 * ReportCenter. The description is built once by Build and handed out by DescribeType. Two places
 * need more than forwarding: the optional extras of ReportIap and the nullable data of Report2Bi.
 */
#include "services/report_center_script_type.h"

#include <string>

#include "platform/engine/type_builder.h"
#include "util/script_types.h"
#include "util/string_map_script_type.h"

namespace Framework {
namespace {

using Platform::Value;

// Returns by value because the description is still amended after the builder has finished;
// DescribeType then stores the result. Report is registered twice under one name, with and without
// the value map.
Platform::TypeInfo Build() {
    Platform::TypeInfo type =
        Platform::TypeBuilder<ReportCenter>("ReportCenter")
            .StaticClass()
            .StaticMethod("Effective", [] { return ReportCenter::Effective(); })
            .StaticMethod("InitializeAll", [] { ReportCenter::InitializeAll(); })
            .StaticMethod("DisableAnalytics", [](int mask) { ReportCenter::DisableAnalytics(mask); })
            .StaticMethod("EnableAnalytics", [](int mask) { ReportCenter::EnableAnalytics(mask); })
            .StaticMethod("Report", [](const std::string& eventName) { ReportCenter::Report(eventName); })
            .StaticMethod("Report",
                          [](const std::string& eventName, const std::map<std::string, std::string>& values) {
                              ReportCenter::Report(eventName, values);
                          })
            .StaticMethod("ReportIap",
                          [](const std::string& eventName, double price, const std::string& currency,
                             const std::string& itemId, int purchaseCount,
                             const std::map<std::string, std::string>& extras) {
                              // A lambda's parameters can't carry the C++ default for the extras,
                              // so the default is declared separately right after this method.
                              // Defaults has to stay directly behind it in the chain.
                              ReportCenter::ReportIap(eventName, price, currency, itemId, purchaseCount,
                                                      extras);
                          })
            .Defaults({Value{}})
            .StaticMethod("ReportValue", [](const std::string& eventName,
                                            double value) { ReportCenter::ReportValue(eventName, value); })
            // The event data may be nil, which the collector receives as JSON null.
            .StaticMethod("Report2Bi",
                          [](const std::string& eventName, const Value& eventData) {
                              // Taken as a generic Value so that nil gets through. An empty string
                              // is not nil: it arrives as a pointer to an empty string, while nil
                              // becomes a null pointer.
                              const std::optional<std::string> data =
                                  ScriptTypes::FromNullable<std::string>(eventData);
                              // The pointer refers to the local optional and is valid just for the
                              // duration of this call.
                              ReportCenter::Report2Bi(eventName, data ? &*data : nullptr);
                          })
            .StaticMethod("SetUserId", [](const std::string& userId) { ReportCenter::SetUserId(userId); })
            .Build();
    // The generic Value hides the expected type from the description, so it is declared here as a
    // string. Index 1 counts from zero: eventName is 0, eventData is 1.
    ScriptTypes::DeclareParam(type, "Report2Bi", 1, ScriptTypes::TypeOf<std::string>());
    return type;
}

}  // namespace

// The tag parameter carries no data; it picks this overload by type, so ReportCenter itself needs
// no StaticType.
const Platform::TypeInfo& DescribeType(std::type_identity<ReportCenter>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
