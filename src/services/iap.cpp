/*
 * Carries purchases between the store and one script callback. InitializeStore copies the
 * registered products into the store's configuration, so they must be added before it. From then
 * on a Listener passes the store's answers to the main thread, where they reach the shared Iap
 * instance. Buy starts a purchase, ProcessPurchase and DeliverAndroid unpack and check its
 * receipt, Pay reports the outcome, and ConfirmPendingPurchase closes it.
 */
#include "services/iap.h"

#include <exception>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/json/json_reader.h"
#include "platform/sdk/headless_store.h"
#include "platform/sdk/service_log.h"
#include "services/cross_platform.h"
#include "services/service_callback.h"
#include "util/logger.h"

namespace Framework {
namespace {

// Receipts and their payloads come from the store's side: bounded like every document from outside.
std::optional<nlohmann::json> ReadStoreJson(std::string_view text, std::string_view source,
                                            Platform::Json::JsonError* error) {
    // An empty result means the text was refused; callers that do not log the reason pass a null
    // error.
    return Platform::Json::Parse(text, source, error, 32, size_t{1} << 20);
}

// Compared with the integer "purchaseState" of the purchase data; a match makes DeliverAndroid
// report code 1 instead of handing over the receipt.
constexpr int kPendingPurchaseState = 4;

// Hands the store's calls to the facade on the main thread; the store always hears "pending".
class Listener final : public Platform::IStoreListener {
  public:
    void OnInitialized(const std::vector<Platform::StoreProduct>& products) override {
        // The arguments are captured by value because the lambda can run after the store's call
        // has returned and its references are gone. The instance is looked up when the lambda
        // runs.
        OnMainThread([products] { Iap::Instance()->OnInitialized(products); });
    }
    void OnInitializeFailed(Platform::InitializationFailureReason reason,
                            const std::string& message) override {
        OnMainThread([reason, message] { Iap::Instance()->OnInitializeFailed(reason, message); });
    }
    Platform::PurchaseProcessingResult ProcessPurchase(const Platform::StoreProduct& purchased) override {
        OnMainThread([purchased] { Iap::Instance()->ProcessPurchase(purchased); });
        // Returned before the main thread has examined the purchase, so the store must not treat
        // it as finished; only ConfirmPendingPurchase does that.
        return Platform::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const Platform::StoreProduct& product,
                          Platform::PurchaseFailureReason reason) override {
        OnMainThread([product, reason] { Iap::Instance()->OnPurchaseFailed(product, reason); });
    }
};

Platform::ProductType TypeOf(int productType) {
    switch (productType) {
        case 1:
            return Platform::ProductType::NonConsumable;
        case 2:
            return Platform::ProductType::Subscription;
        default:
            return Platform::ProductType::Consumable;
    }
}

// The one place that holds the instance: Instance fills it when empty and ResetForTests empties
// it, so the next Instance call starts with fresh state.
std::shared_ptr<Iap>& Slot() {
    static std::shared_ptr<Iap> instance;
    return instance;
}

}  // namespace

const std::shared_ptr<Iap>& Iap::Instance() {
    std::shared_ptr<Iap>& instance = Slot();
    if (!instance) {
        instance = std::make_shared<Iap>();
        // Sets capacity only; a seventh product is still accepted.
        instance->productIdList.reserve(6);
    }
    return instance;
}

void Iap::AddProducts(const std::vector<std::string>& products, int productType) {
    for (const std::string& id : products) {
        // Each id goes into two lists: ProcessPurchase recognizes purchases by productIdList,
        // while builder is what the store is asked to load. Duplicates are kept in both.
        productIdList.push_back(id);
        builder.push_back(Platform::ProductDefinition{id, TypeOf(productType)});
    }
}

void Iap::InitializeStore(PayCallback callback) {
    // Replaced before the early return, so a call made once the store is connected still changes
    // who hears about purchases.
    payCallback =
        ServiceCallback<int, const std::string&, const std::string&>(std::move(callback), "Iap payCallback");
    if (initialized_ || initializing_ || productIdList.empty()) {
        return;
    }
    // Set before the store is called, so a repeated call cannot open a second connection. Either
    // answer clears it, and after a failure InitializeStore can be called again.
    initializing_ = true;
    Platform::StoreConfiguration configuration;
    configuration.products = builder;
    configuration.packageName = CrossPlatform::GetIdentifier();
    configuration.dataDir = Platform::Application::PersistentDataPath();
    Platform::HeadlessStore::Initialize(std::make_shared<Listener>(), std::move(configuration));
}

std::string Iap::GetLocalizedProductInfoById(const std::string& id) const {
    const auto found = localizedProductInfo.find(id);
    return found == localizedProductInfo.end() ? std::string() : found->second;
}

// The pointer refers into products_ and is valid only until OnInitialized replaces that vector.
const Platform::StoreProduct* Iap::FindProduct(const std::string& id) const {
    for (const Platform::StoreProduct& product : products_) {
        if (product.definition.id == id) {
            return &product;
        }
    }
    return nullptr;
}

void Iap::Pay(int code, const std::string& productId, const std::string& data) const {
    payCallback(code, productId, data);
}

void Iap::Buy(const std::string& productId) {
    if (!initialized_) {
        Pay(1, productId, "Buy FAIL. Not initialized.");
        return;
    }
    // Both refusals are reported with code 1 and the store is not contacted. Otherwise the outcome
    // comes later, through ProcessPurchase or OnPurchaseFailed.
    const Platform::StoreProduct* product = FindProduct(productId);
    if (product == nullptr || !product->availableToPurchase) {
        Pay(1, productId,
            "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
            "purchase");
        return;
    }
    Platform::HeadlessStore::InitiatePurchase(productId);
}

void Iap::ConfirmPendingPurchase(const std::string& productId) {
    if (!initialized_) {
        return;
    }
    const Platform::StoreProduct* product = FindProduct(productId);
    // An id the store does not list falls back to the product delivered last. If "a" and then "b"
    // were delivered, confirming an unlisted id confirms "b".
    if (product == nullptr) {
        product = FindProduct(last_Purchase_ProductID);
    }
    if (product == nullptr) {
        return;
    }
    Platform::HeadlessStore::ConfirmPendingPurchase(product->definition.id);
}

void Iap::OnInitialized(std::vector<Platform::StoreProduct> products) {
    initializing_ = false;
    initialized_ = true;
    products_ = std::move(products);
    for (const Platform::StoreProduct& product : products_) {
        const Platform::ProductMetadata& m = product.metadata;
        // Price and currency are joined with "#": "$4.99" and "USD" become "$4.99#USD". A product
        // lacking either gets no entry here, and one without an entry is looked up as an empty
        // string.
        if (!m.localizedPriceString.empty() && !m.isoCurrencyCode.empty()) {
            localizedProductInfo[product.definition.id] = m.localizedPriceString + "#" + m.isoCurrencyCode;
        }
    }
}

// Only logs, without telling the script callback. initialized_ stays false, so a following Buy
// answers with code 1.
void Iap::OnInitializeFailed(Platform::InitializationFailureReason reason, const std::string& message) {
    initializing_ = false;
    Logger::Log("Iap: the store did not initialize: " +
                std::string(Platform::InitializationFailureReasonName(reason)) +
                (message.empty() ? "" : " (" + message + ")"));
}

void Iap::ProcessPurchase(const Platform::StoreProduct& purchased) {
    const std::string& id = purchased.definition.id;
    // Recorded before any check, so the fallback in ConfirmPendingPurchase can find this product
    // even when its receipt is refused below.
    last_Purchase_ProductID = id;
    bool known = false;
    for (const std::string& registered : productIdList) {
        known = known || registered == id;
    }
    // From here on, a refusal in this method is logged without calling the script, and the
    // purchase stays pending in the store.
    if (!known) {
        Logger::LogError("ProcessPurchase: FAIL. Unrecognized product: '{0}'", id);
        return;
    }
    Logger::Log("ProcessPurchase: PASS. product: '{0}', transaction: '{1}'", id, purchased.transactionID);
    const std::optional<nlohmann::json> receipt = ReadStoreJson(purchased.receipt, "receipt", nullptr);
    if (!receipt || !receipt->is_object()) {
        Logger::LogError("ProcessPurchase: FAIL. no receipt found: '{0}'", id);
        return;
    }
    // "Payload" is itself JSON stored as a string, hence the second parse in DeliverAndroid. A
    // missing or non-string value is passed on as empty text.
    const auto payload = receipt->find("Payload");
    DeliverAndroid(purchased,
                   payload != receipt->end() && payload->is_string() ? payload->get<std::string>() : "");
}

void Iap::DeliverAndroid(const Platform::StoreProduct& purchased, const std::string& payload) {
    const std::string& id = purchased.definition.id;
    std::optional<nlohmann::json> details = ReadStoreJson(payload, "receipt payload", nullptr);
    if (!details || !details->is_object()) {
        Logger::LogError(std::string("ProcessPurchase:  FAIL. gpDetails is null."));
        return;
    }
    nlohmann::json& gpDetails = *details;
    nlohmann::json purchaseData = nlohmann::json::object();
    if (const auto inner = gpDetails.find("json"); inner != gpDetails.end()) {
        // Copied out before the erase, which invalidates `inner`. The purchase data then travels
        // as text under "data": {"json":"{\"orderId\":\"A1\"}"} becomes
        // {"data":"{\"orderId\":\"A1\"}"}, while other keys stay as they are.
        const std::string text = inner->is_string() ? inner->get<std::string>() : inner->dump();
        gpDetails.erase("json");
        gpDetails["data"] = text;
        Platform::Json::JsonError error;
        const std::optional<nlohmann::json> parsed = ReadStoreJson(text, "purchase data", &error);
        if (!parsed || !parsed->is_object()) {
            // Left pending in the store: the next start delivers it again.
            Logger::LogError(
                "ProcessPurchase: FAIL. purchase data unreadable ({0}): '{1}'",
                std::string(parsed ? "not an object" : Platform::Json::JsonRefusalName(error.reason)), id);
            return;
        }
        purchaseData = *parsed;
    }
    const auto state = purchaseData.find("purchaseState");
    // The type is checked before reading, because get would throw on a string; a missing or
    // non-integer state does not count as pending.
    if (state != purchaseData.end() && state->is_number_integer() &&
        state->get<int64_t>() == kPendingPurchaseState) {
        const auto order = purchaseData.find("orderId");
        const std::string orderId =
            order != purchaseData.end() && order->is_string() ? order->get<std::string>() : "";
        // The product id is left empty and the order is named in the text only, for example
        // "Pending Purchasing: A1".
        Pay(1, "", "ProcessPurchase: FAIL. Pending Purchasing: " + orderId);
        return;
    }
    Pay(0, id, gpDetails.dump());
}

void Iap::OnPurchaseFailed(const Platform::StoreProduct& product, Platform::PurchaseFailureReason reason) {
    // As with a pending purchase, the product id argument is empty; the product appears only in
    // the message.
    Pay(1, "",
        fmt::format("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}", product.definition.id,
                    Platform::PurchaseFailureReasonName(reason)));
}

void Iap::ResetForTests() {
    // The store is shut down before the instance its listener reports to is dropped.
    Platform::HeadlessStore::Shutdown();
    Slot().reset();
}

}  // namespace Framework
