/*
 * Translates failure reasons to and from the names used in text. Purchase failure reasons go both
 * ways through one shared table, so the two directions cannot disagree; initialization reasons
 * only go from value to name.
 */
#include "platform/sdk/store_types.h"

#include <array>
#include <utility>

namespace Platform {
namespace {

// A new reason needs a row here and a larger array size; without the row it prints as "Unknown"
// and its name is not recognised.
constexpr std::array<std::pair<PurchaseFailureReason, const char*>, 8> kReasonNames = {{
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
    {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
    {PurchaseFailureReason::Unknown, "Unknown"},
}};

}  // namespace

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
    for (const auto& [candidate, name] : kReasonNames) {
        if (candidate == reason) {
            return name;
        }
    }
    return "Unknown";
}

// The match is exact, case included. "Unknown" is itself a valid name, while an unlisted text
// gives nullopt, so callers can tell them apart.
std::optional<PurchaseFailureReason> PurchaseFailureReasonFromName(const std::string& name) {
    for (const auto& [reason, candidate] : kReasonNames) {
        if (name == candidate) {
            return reason;
        }
    }
    return std::nullopt;
}

const char* InitializationFailureReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators, for example one cast from an int.
    return "PurchasingUnavailable";
}

}  // namespace Platform
