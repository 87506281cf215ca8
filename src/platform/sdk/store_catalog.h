// The headless store's products: the file "store.json" in the data directory, which stands for what the
// app's store listing holds and how the (imaginary) player answers the purchase dialog.
//
//   {"products": [
//     {"id": "coins_499", "price": "$4.99", "currency": "USD", "amount": 4.99,
//      "title": "500 coins", "description": "A pile of coins", "available": true,
//      "outcome": "success"}
//   ]}
//
// "id" (letters, digits, ".", "_", "-"; at most 100) is required; everything else is optional. "outcome" is
// what buying the product does: "success" (the default), "cancel" (the player closes the dialog), "failure"
// (the payment fails, with "failure_reason", one of the failure reason names, default "PaymentDeclined"),
// "pending" (a payment made later, such as cash at a shop: delivered as pending until the file says
// "success") or "deferred" (waiting for approval: delivered once the file says "success"). The deployment
// setting "store_outcome" overrides every product's outcome.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/store_types.h"

namespace Platform {

enum class PurchaseOutcome { Success, Cancel, Failure, Pending, Deferred };

std::optional<PurchaseOutcome> PurchaseOutcomeFromName(const std::string& name);

struct CatalogProduct {
    std::string id;
    ProductMetadata metadata;
    bool available = true;
    PurchaseOutcome outcome = PurchaseOutcome::Success;
    PurchaseFailureReason failureReason = PurchaseFailureReason::PaymentDeclined;
};

enum class CatalogError { None, Missing, Unreadable, Malformed };

struct StoreCatalog {
    static constexpr const char* FileName = "store.json";

    CatalogError error = CatalogError::None;
    // What was wrong, for the log; empty when nothing was.
    std::string problem;
    std::map<std::string, CatalogProduct> products;

    // Reads "<dataDir>/store.json". Products that are malformed are left out, each with a warning.
    static StoreCatalog Load(const std::string& dataDir);
    static StoreCatalog Parse(const std::string& text);
    static bool IsValidProductId(const std::string& id);

    const CatalogProduct* Find(const std::string& id) const;
};

}  // namespace Platform
