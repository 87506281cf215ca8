#include "platform/sdk/headless_store.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/crypto/base64.h"
#include "platform/crypto/secure_random.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"
#include "platform/engine/time.h"
#include "platform/json/json_reader.h"
#include "platform/sdk/purchase_ledger.h"
#include "platform/sdk/sdk_worker.h"
#include "platform/sdk/service_log.h"
#include "platform/sdk/store_catalog.h"

namespace Platform {
namespace {

constexpr const char* kService = "Store";
constexpr int kPurchaseStateBought = 0;
constexpr int kPurchaseStatePending = 4;

// Everything below is touched by the worker thread only, except `worker` itself.
struct Connection {
    std::shared_ptr<IStoreListener> listener;
    StoreConfiguration configuration;
    StoreCatalog catalog;
    std::unique_ptr<PurchaseLedger> ledger;
    std::vector<StoreProduct> products;
};

struct State {
    std::mutex mutex;
    std::unique_ptr<SdkWorker> worker;
    std::shared_ptr<Connection> connection;
};

State& S() {
    static State state;
    return state;
}

SdkWorker& Worker() {
    std::lock_guard lock(S().mutex);
    if (!S().worker) {
        S().worker = std::make_unique<SdkWorker>(kService);
    }
    return *S().worker;
}

int64_t Now() {
    return Time::UtcNowMilliseconds();
}

std::string RandomDigits(size_t count) {
    const std::vector<uint8_t> bytes = Crypto::SecureRandom::Bytes(count);
    std::string out;
    for (const uint8_t b : bytes) {
        out += static_cast<char>('0' + b % 10);
    }
    return out;
}

std::string RandomToken() {
    const std::vector<uint8_t> bytes = Crypto::SecureRandom::Bytes(36);
    std::string token = Crypto::Base64::Encode(bytes);
    for (char& c : token) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return token;
}

std::string NewOrderId() {
    return fmt::format("GPA.{}-{}-{}-{}", RandomDigits(4), RandomDigits(4), RandomDigits(4), RandomDigits(5));
}

std::string Sign(const std::string& data) {
    const std::string key = DeploySettings::GetOr(HeadlessStore::ReceiptKeySetting, "");
    if (key.empty()) {
        return {};
    }
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &length) == nullptr) {
        return {};
    }
    return Crypto::Base64::Encode(std::span<const uint8_t>(mac, length));
}

std::string MakeReceipt(const Connection& c, const std::string& orderId, const std::string& productId,
                        int purchaseState, int64_t purchaseTime, const std::string& purchaseToken) {
    const std::string data = nlohmann::json({{"orderId", orderId},
                                             {"packageName", c.configuration.packageName},
                                             {"productId", productId},
                                             {"purchaseTime", purchaseTime},
                                             {"purchaseState", purchaseState},
                                             {"purchaseToken", purchaseToken},
                                             {"quantity", 1},
                                             {"acknowledged", false}})
                                 .dump();
    const CatalogProduct* listed = c.catalog.Find(productId);
    nlohmann::json sku = {{"productId", productId}, {"type", "inapp"}};
    if (listed != nullptr) {
        sku["price"] = listed->metadata.localizedPriceString;
        sku["price_currency_code"] = listed->metadata.isoCurrencyCode;
        sku["title"] = listed->metadata.localizedTitle;
    }
    const std::string payload =
        nlohmann::json({{"json", data}, {"signature", Sign(data)}, {"skuDetails", sku.dump()}}).dump();
    return nlohmann::json({{"Store", "GooglePlay"}, {"TransactionID", orderId}, {"Payload", payload}}).dump();
}

// The receipt's purchase token, so a re-issued receipt keeps the purchase's identity.
std::string TokenOf(const std::string& receipt) {
    std::string text = receipt;
    for (const char* member : {"Payload", "json", "purchaseToken"}) {
        const std::optional<nlohmann::json> parsed =
            Json::Parse(text, "receipt", nullptr, 32, size_t{1} << 20);
        if (!parsed || !parsed->is_object() || !parsed->contains(member) || !(*parsed)[member].is_string()) {
            return RandomToken();
        }
        text = (*parsed)[member].get<std::string>();
    }
    return text;
}

StoreProduct* ProductOf(Connection& c, const std::string& id) {
    for (StoreProduct& product : c.products) {
        if (product.definition.id == id) {
            return &product;
        }
    }
    return nullptr;
}

StoreProduct UnknownProduct(const std::string& id) {
    StoreProduct product;
    product.definition.id = id;
    return product;
}

void Fail(Connection& c, const StoreProduct& product, PurchaseFailureReason reason) {
    ServiceLog::Write(kService, "purchaseFailed",
                      {{"productId", product.definition.id}, {"reason", PurchaseFailureReasonName(reason)}});
    c.listener->OnPurchaseFailed(product, reason);
}

void Finish(Connection& c, const PurchaseRecord& record) {
    if (c.ledger->Transition(record.transactionId, PurchaseState::Purchased, PurchaseState::Confirmed,
                             Now())) {
        ServiceLog::Write(kService, "finishTransaction",
                          {{"productId", record.productId}, {"transactionId", record.transactionId}});
    }
}

// Hands one purchase to the listener, and finishes it when the listener says it is complete.
void Deliver(Connection& c, const PurchaseRecord& record) {
    StoreProduct product = ProductOf(c, record.productId) != nullptr ? *ProductOf(c, record.productId)
                                                                     : UnknownProduct(record.productId);
    product.transactionID = record.transactionId;
    product.receipt = record.receipt;
    ServiceLog::Write(kService, "processPurchase",
                      {{"productId", record.productId},
                       {"transactionId", record.transactionId},
                       {"state", PurchaseStateName(record.state)},
                       {"receipt", ServiceLog::Masked(record.receipt)}});
    const PurchaseProcessingResult answer = c.listener->ProcessPurchase(product);
    if (answer == PurchaseProcessingResult::Complete && record.state == PurchaseState::Purchased) {
        Finish(c, record);
    }
}

// A purchase waiting for its payment or approval, looked at again with what the store file says now.
void Reconsider(Connection& c, PurchaseRecord record) {
    const CatalogProduct* listed = c.catalog.Find(record.productId);
    const PurchaseOutcome now = listed != nullptr ? listed->outcome : PurchaseOutcome::Cancel;
    const bool stillWaiting =
        (record.state == PurchaseState::PendingPayment && now == PurchaseOutcome::Pending) ||
        (record.state == PurchaseState::Deferred && now == PurchaseOutcome::Deferred);
    if (stillWaiting) {
        if (record.state == PurchaseState::PendingPayment) {
            Deliver(c, record);
        }
        return;
    }
    if (now != PurchaseOutcome::Success) {
        c.ledger->Transition(record.transactionId, record.state, PurchaseState::Cancelled, Now());
        ServiceLog::Write(kService, "purchaseCancelled",
                          {{"productId", record.productId}, {"transactionId", record.transactionId}});
        return;
    }
    const std::string receipt = MakeReceipt(c, record.transactionId, record.productId, kPurchaseStateBought,
                                            record.purchaseTime, TokenOf(record.receipt));
    if (c.ledger->Transition(record.transactionId, record.state, PurchaseState::Purchased, Now(), receipt)) {
        record.state = PurchaseState::Purchased;
        record.receipt = receipt;
        Deliver(c, record);
    }
}

std::vector<StoreProduct> BuildProducts(const StoreConfiguration& configuration,
                                        const StoreCatalog& catalog) {
    std::vector<StoreProduct> products;
    for (const ProductDefinition& definition : configuration.products) {
        StoreProduct product;
        product.definition = definition;
        if (const CatalogProduct* listed = catalog.Find(definition.id)) {
            product.metadata = listed->metadata;
            product.availableToPurchase = listed->available;
        }
        products.push_back(std::move(product));
    }
    return products;
}

void Connect(const std::shared_ptr<Connection>& c) {
    c->catalog = StoreCatalog::Load(c->configuration.dataDir);
    // Without a store file the store simply lists nothing; a file that is there and unusable is an error.
    if (c->catalog.error == CatalogError::Missing) {
        Debug::LogWarning("Store: " + c->catalog.problem);
    } else if (c->catalog.error != CatalogError::None) {
        Debug::LogError("Store: " + c->catalog.problem);
    }
    std::string problem;
    const std::string ledgerPath =
        (std::filesystem::path(c->configuration.dataDir) / PurchaseLedger::FileName).string();
    c->ledger = PurchaseLedger::Open(ledgerPath, problem);
    if (!c->ledger) {
        Debug::LogError("Store: the purchase record " + ledgerPath + " cannot be used (" + problem +
                        "); it is left as it is and purchasing is unavailable");
        ServiceLog::Write(kService, "initializeFailed", {{"reason", "PurchasingUnavailable"}});
        c->listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable, problem);
        return;
    }
    c->products = BuildProducts(c->configuration, c->catalog);
    const bool anyAvailable = std::any_of(c->products.begin(), c->products.end(),
                                          [](const StoreProduct& p) { return p.availableToPurchase; });
    if (!anyAvailable) {
        ServiceLog::Write(kService, "initializeFailed", {{"reason", "NoProductsAvailable"}});
        c->listener->OnInitializeFailed(
            InitializationFailureReason::NoProductsAvailable,
            c->catalog.problem.empty() ? "no registered product is in the store" : c->catalog.problem);
        c->ledger.reset();
        return;
    }
    ServiceLog::Write(kService, "initialized", {{"products", c->products.size()}});
    c->listener->OnInitialized(c->products);
    for (PurchaseRecord& record : c->ledger->Unfinished()) {
        if (record.state == PurchaseState::Purchased) {
            Deliver(*c, record);
        } else {
            Reconsider(*c, std::move(record));
        }
    }
}

void Purchase(Connection& c, const std::string& productId) {
    if (!c.ledger) {
        Fail(c, UnknownProduct(productId), PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    StoreProduct* product = ProductOf(c, productId);
    const CatalogProduct* listed = c.catalog.Find(productId);
    if (product == nullptr || listed == nullptr || !product->availableToPurchase) {
        Fail(c, product != nullptr ? *product : UnknownProduct(productId),
             PurchaseFailureReason::ProductUnavailable);
        return;
    }
    if (c.ledger->UnfinishedOf(productId)) {
        Fail(c, *product, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    switch (listed->outcome) {
        case PurchaseOutcome::Cancel:
            Fail(c, *product, PurchaseFailureReason::UserCancelled);
            return;
        case PurchaseOutcome::Failure:
            Fail(c, *product, listed->failureReason);
            return;
        default:
            break;
    }
    PurchaseRecord record;
    record.transactionId = NewOrderId();
    record.productId = productId;
    record.purchaseTime = Now();
    record.updatedTime = record.purchaseTime;
    record.state = listed->outcome == PurchaseOutcome::Success   ? PurchaseState::Purchased
                   : listed->outcome == PurchaseOutcome::Pending ? PurchaseState::PendingPayment
                                                                 : PurchaseState::Deferred;
    const int purchaseState =
        record.state == PurchaseState::Purchased ? kPurchaseStateBought : kPurchaseStatePending;
    record.receipt =
        MakeReceipt(c, record.transactionId, productId, purchaseState, record.purchaseTime, RandomToken());
    try {
        c.ledger->Insert(record);
    } catch (const SqliteError& e) {
        // Not recorded means not charged: the player is told the purchase failed.
        Debug::LogError(std::string("Store: the purchase could not be recorded: ") + e.what());
        Fail(c, *product, PurchaseFailureReason::Unknown);
        return;
    }
    if (record.state == PurchaseState::Deferred) {
        ServiceLog::Write(kService, "purchaseDeferred",
                          {{"productId", productId}, {"transactionId", record.transactionId}});
        return;
    }
    Deliver(c, record);
}

void Confirm(Connection& c, const std::string& productId) {
    const auto unfinished = c.ledger ? c.ledger->UnfinishedOf(productId) : std::nullopt;
    if (!unfinished) {
        Debug::LogWarning("Store: ConfirmPendingPurchase: no pending purchase of " + productId);
        ServiceLog::Write(kService, "confirmPendingPurchase", {{"productId", productId}, {"pending", false}});
        return;
    }
    if (unfinished->state != PurchaseState::Purchased) {
        Debug::LogWarning("Store: ConfirmPendingPurchase: the purchase of " + productId + " is " +
                          PurchaseStateName(unfinished->state) + " and cannot be finished yet");
        return;
    }
    Finish(c, *unfinished);
}

// Runs `work` on the worker with the current connection; a database failure is logged and leaves the
// purchase as the last committed change left it.
void OnConnection(std::function<void(Connection&)> work) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(S().mutex);
        connection = S().connection;
    }
    if (!connection) {
        Debug::LogWarning("Store: not initialized");
        return;
    }
    Worker().Post([connection, work = std::move(work)] {
        try {
            work(*connection);
        } catch (const SqliteError& e) {
            Debug::LogError(std::string("Store: the purchase record could not be written: ") + e.what());
        }
    });
}

}  // namespace

void HeadlessStore::Initialize(std::shared_ptr<IStoreListener> listener, StoreConfiguration configuration) {
    if (!listener) {
        return;
    }
    auto connection = std::make_shared<Connection>();
    connection->listener = std::move(listener);
    connection->configuration = std::move(configuration);
    std::vector<std::string> ids;
    for (const ProductDefinition& definition : connection->configuration.products) {
        ids.push_back(definition.id);
    }
    ServiceLog::Write(kService, "initialize", {{"products", ids}});
    {
        std::lock_guard lock(S().mutex);
        S().connection = connection;
    }
    Worker().Post([connection] {
        try {
            Connect(connection);
        } catch (const SqliteError& e) {
            Debug::LogError(std::string("Store: the purchase record could not be read: ") + e.what());
            connection->ledger.reset();
            connection->listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable,
                                                     e.what());
        }
    });
}

void HeadlessStore::InitiatePurchase(const std::string& productId) {
    ServiceLog::Write(kService, "initiatePurchase", {{"productId", productId}});
    OnConnection([productId](Connection& c) { Purchase(c, productId); });
}

void HeadlessStore::ConfirmPendingPurchase(const std::string& productId) {
    OnConnection([productId](Connection& c) { Confirm(c, productId); });
}

void HeadlessStore::WaitForIdle() {
    Worker().Drain();
}

void HeadlessStore::Shutdown() {
    Worker().Drain();
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(S().mutex);
        connection.swap(S().connection);
    }
    // The last job holding it has run, so the ledger closes here.
}

}  // namespace Platform
