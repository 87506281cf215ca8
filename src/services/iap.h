// In-app purchases for the scripts: register products, connect to the store, buy, receive each purchase's
// receipt data through one callback (code 0 a purchase to validate, 1 a failure) and confirm it, so that
// the store finishes it. Every purchase stays pending in the store until confirmed and is delivered again
// at the next start until then. The store answers from its own thread; every answer moves to the main
// thread before it touches state or calls the script. Main thread only.
//
// Logs never carry a receipt: "ProcessPurchase: PASS." names the product and the transaction.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/store_types.h"
#include "services/service_callback.h"

namespace Framework {

class Iap {
  public:
    using PayCallback = std::function<void(int, const std::string&, const std::string&)>;

    static const std::shared_ptr<Iap>& Instance();

    // Type 0 consumable, 1 non-consumable, 2 subscription; any other value is consumable.
    void AddProducts(const std::vector<std::string>& products, int productType);
    void InitializeStore(PayCallback callback);
    std::string GetLocalizedProductInfoById(const std::string& id) const;
    void Buy(const std::string& productId);
    void ConfirmPendingPurchase(const std::string& productId);

    bool IsInitialized() const { return initialized_; }
    const std::vector<std::string>& ProductIds() const { return productIdList; }
    const std::string& LastPurchaseProductId() const { return last_Purchase_ProductID; }

    // The store listener's calls, on the main thread.
    void OnInitialized(std::vector<Platform::StoreProduct> products);
    void OnInitializeFailed(Platform::InitializationFailureReason reason, const std::string& message);
    void ProcessPurchase(const Platform::StoreProduct& purchased);
    void OnPurchaseFailed(const Platform::StoreProduct& product, Platform::PurchaseFailureReason reason);

    static void ResetForTests();

  private:
    void Pay(int code, const std::string& productId, const std::string& data) const;
    const Platform::StoreProduct* FindProduct(const std::string& id) const;
    void DeliverAndroid(const Platform::StoreProduct& purchased, const std::string& payload);

    std::vector<Platform::ProductDefinition> builder;
    std::map<std::string, std::string> localizedProductInfo;
    std::vector<std::string> productIdList;
    ServiceCallback<int, const std::string&, const std::string&> payCallback;
    std::string last_Purchase_ProductID;
    // The store's products once it reported itself initialized.
    std::vector<Platform::StoreProduct> products_;
    bool initialized_ = false;
    // A connection was asked for and has not answered yet: a second InitializeStore only swaps the callback.
    bool initializing_ = false;
};

}  // namespace Framework
