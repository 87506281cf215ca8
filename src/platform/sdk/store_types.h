// What the purchasing library and its listener say to each other: products with their store metadata,
// the reasons a purchase or the initialization fails, and the listener the library calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

enum class ProductType : int { Consumable = 0, NonConsumable = 1, Subscription = 2 };

enum class PurchaseFailureReason : int {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

const char* PurchaseFailureReasonName(PurchaseFailureReason reason);
std::optional<PurchaseFailureReason> PurchaseFailureReasonFromName(const std::string& name);

enum class InitializationFailureReason : int {
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2
};

const char* InitializationFailureReasonName(InitializationFailureReason reason);

enum class PurchaseProcessingResult { Complete, Pending };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    // Empty when the store file gives none.
    std::string localizedPriceString;
    std::string isoCurrencyCode;
    std::string localizedTitle;
    std::string localizedDescription;
    double localizedPrice = 0;
};

struct StoreProduct {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    // Set on the product handed to ProcessPurchase. The receipt is a secret: hand it on, never log it.
    std::string transactionID;
    std::string receipt;
    bool HasReceipt() const { return !receipt.empty(); }
};

// Called on the store's worker thread, each call once per event.
class IStoreListener {
  public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(const std::vector<StoreProduct>& products) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& purchased) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

}  // namespace Platform
