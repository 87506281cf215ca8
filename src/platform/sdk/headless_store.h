// Headless client of the app-store purchasing library: it connects with the registered products, answers
// the purchase dialog as the store file chooses (see StoreCatalog), hands each purchase to the listener
// with a receipt in the store's format, keeps it pending until the app confirms it, and hands every
// unfinished purchase over again at the next start (see PurchaseLedger).
//
// A receipt is {"Store": "GooglePlay", "TransactionID": <order id>, "Payload": <text>}, the payload being
// {"json": <purchase data text>, "signature": <Base64>, "skuDetails": <text>} and the purchase data
// {"orderId", "packageName", "productId", "purchaseTime", "purchaseState" (0 bought, 4 payment pending),
// "purchaseToken", "quantity", "acknowledged"}. The signature is HMAC-SHA256 over the purchase data with
// the secret setting "store_receipt_key" (empty without one).
//
// Threading: call from the main thread; everything runs on the store's worker, and the listener is called
// from there. Writes to the ledger happen on the worker too, so no frame waits for the disk.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/store_types.h"

namespace Platform {

struct StoreConfiguration {
    std::vector<ProductDefinition> products;
    // The app's identifier, written into receipts.
    std::string packageName;
    // Where the store file and the ledger live.
    std::string dataDir;
};

class HeadlessStore {
  public:
    static constexpr const char* ReceiptKeySetting = "store_receipt_key";

    // The listener must outlive the store's work (the store keeps it until Shutdown).
    static void Initialize(std::shared_ptr<IStoreListener> listener, StoreConfiguration configuration);
    static void InitiatePurchase(const std::string& productId);
    static void ConfirmPendingPurchase(const std::string& productId);

    // Waits until the work asked for so far is done and its listener calls made (tests, shutdown).
    static void WaitForIdle();
    // Forgets the connection and closes the ledger (a new run of the app, in tests).
    static void Shutdown();
};

}  // namespace Platform
