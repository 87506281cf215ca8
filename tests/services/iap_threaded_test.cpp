// Purchases through Iap and the headless store, as the scripts see them: the callback's codes, product ids
// and receipt data, purchases kept pending in the store's database until confirmed and delivered again by
// each start until then, the outcomes a store file chooses, and the store's bad input.
#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sdk/headless_store.h"
#include "platform/sdk/purchase_ledger.h"
#include "platform/sdk/service_log.h"
#include "services/iap.h"
#include "services_fixture.h"
#include "support/temp_dir.h"

using Framework::Iap;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// One call of the script callback as the tests keep it. The member order matters: Recorder and the
// expected values of the test cases fill it by position, as in {1, "retired", notBuyable, true}.
struct Payment {
    int code;
    std::string productId;
    std::string data;
    bool onMainThread;
};

// The store file that a test starts from. Tests that need another one copy it and change the copy.
// The third product has no currency and the fourth is marked unavailable, so both take part in
// refusals without any further setup.
const nlohmann::json kStore = {
    {"products",
     {{{"id", "coins_499"}, {"price", "$4.99"}, {"currency", "USD"}, {"amount", 4.99}},
      {{"id", "coins_999"}, {"price", "$9.99"}, {"currency", "USD"}},
      {{"id", "no_currency"}, {"price", "$1.99"}},
      {{"id", "retired"}, {"price", "$0.99"}, {"currency", "USD"}, {"available", false}}}}};

// The ids the app registers. "unlisted" is registered here but absent from kStore, while
// "nonexistent", used by some tests, is in neither list; both must be refused in the same way as a
// product that is not available.
const std::vector<std::string> kProducts = {"coins_499", "coins_999", "no_currency", "retired", "unlisted"};

class IapTest : public ServicesTesting::ServicesTest {
  protected:
    // The file is on disk before the test body runs, so a test that calls Start at once finds the
    // ordinary store, and one that wants another file overwrites it first.
    IapTest() { WriteStore(kStore); }

    void WriteStore(const nlohmann::json& store) { WriteStoreText(store.dump()); }
    void WriteStoreText(const std::string& text) {
        TestSupport::WriteFile(dir / "data" / "store.json", text);
    }

    // Sets outcome (and reason) of one product in the store file.
    void SetOutcome(const std::string& id, const std::string& outcome, const std::string& reason = "") {
        // Each call begins from kStore again, so outcomes do not add up: setting a second product
        // puts the first back to its default. An id that the file does not list, such as
        // "unlisted", changes nothing and the plain store is written.
        nlohmann::json store = kStore;
        for (auto& product : store["products"]) {
            if (product["id"] == id) {
                product["outcome"] = outcome;
                if (!reason.empty()) {
                    product["failure_reason"] = reason;
                }
            }
        }
        WriteStore(store);
    }

    // The thread that calls this counts as the main thread, so it has to be called from the test
    // body. The callback keeps a pointer to the fixture and appends to payments, which is why it
    // serves for several starts within one test.
    Iap::PayCallback Recorder() {
        const auto mainThread = std::this_thread::get_id();
        return [this, mainThread](int code, const std::string& id, const std::string& data) {
            payments.push_back({code, id, data, std::this_thread::get_id() == mainThread});
        };
    }

    // A start of the app: products registered, store connected.
    void Start() {
        // Products come first, because InitializeStore opens no connection while none are
        // registered.
        Iap::Instance()->AddProducts(kProducts, 0);
        Iap::Instance()->InitializeStore(Recorder());
        // A failed assertion leaves Start only, not the test that called it. The Settle afterwards
        // gives purchases left pending by an earlier run time to be delivered, so that tests can
        // check payments straight after Start.
        ASSERT_TRUE(FramesUntil([] { return Iap::Instance()->IsInitialized(); }));
        Settle();
    }

    // The next run: the store connection and the facade go, the data directory stays.
    void Restart() {
        // The old run is dropped before payments is emptied, and the new one starts after that, so
        // what payments holds afterwards came from the new run alone. The service log is not
        // cleared here: Calls still counts lines from before the restart.
        Iap::ResetForTests();
        payments.clear();
        Start();
    }

    // Lets the store finish what it was asked and its answers reach the main thread.
    void Settle() {
        // One round is not enough when an answer handled in a frame asks the store for something
        // more. Waiting and running frames take turns, so a chain of up to three such exchanges
        // gets through.
        for (int i = 0; i < 3; ++i) {
            Platform::HeadlessStore::WaitForIdle();
            Frames(2);
        }
    }

    void Buy(const std::string& id) {
        Iap::Instance()->Buy(id);
        Settle();
    }

    // The purchase is JSON inside JSON: the callback's text is an object whose "data" member is
    // itself a text, so it takes two parses to reach orderId or purchaseState.
    static nlohmann::json PurchaseData(const Payment& payment) {
        const auto details = nlohmann::json::parse(payment.data);
        return nlohmann::json::parse(details["data"].get<std::string>());
    }

    // Reads the record from the database file rather than from the running store, so it shows what
    // a later start would find. If the file does not open, the test is marked as failed and the
    // empty list keeps the caller going.
    std::vector<Platform::PurchaseRecord> Ledger() {
        std::string problem;
        auto ledger = Platform::PurchaseLedger::Open((dir / "data" / "store.db").string(), problem);
        EXPECT_TRUE(ledger) << problem;
        return ledger ? ledger->All() : std::vector<Platform::PurchaseRecord>{};
    }

    std::vector<Payment> payments;
};

TEST_F(IapTest, APurchaseIsDeliveredUntilConfirmedAndNeverAgainAfterwards) {
    Start();
    Buy("coins_499");
    ASSERT_EQ(payments.size(), 1u);
    // This refers into payments, which Restart empties. What is compared after the restart is
    // therefore copied beforehand, into data and orderId.
    const Payment& bought = payments[0];
    EXPECT_EQ(bought.code, 0);
    EXPECT_EQ(bought.productId, "coins_499");
    EXPECT_TRUE(bought.onMainThread);
    const auto details = nlohmann::json::parse(bought.data);
    EXPECT_FALSE(details.contains("json")) << "the purchase data moved to \"data\"";
    EXPECT_TRUE(details.contains("signature"));
    EXPECT_TRUE(details.contains("skuDetails"));
    const nlohmann::json data = PurchaseData(bought);
    const std::string orderId = data["orderId"];
    EXPECT_THAT(orderId, StartsWith("GPA."));
    EXPECT_EQ(data["productId"], "coins_499");
    EXPECT_EQ(data["purchaseState"], 0);
    EXPECT_EQ(log.Count(Platform::LogType::Log,
                        "ProcessPurchase: PASS. product: 'coins_499', transaction: '" + orderId),
              1u);
    // The purchase token counts as a secret: it goes to the script in the receipt but must not
    // show up in the engine log or in the service log, in memory or on disk.
    ExpectNotLogged(data["purchaseToken"].get<std::string>());

    Restart();  // not confirmed: the store hands it over again, the same purchase
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(PurchaseData(payments[0])["orderId"], orderId);

    // Confirming is what ends the redelivery. The store finishes the transaction once, the next
    // start delivers nothing, and the record remains in the database as Confirmed instead of being
    // deleted.
    Iap::Instance()->ConfirmPendingPurchase("coins_499");
    Settle();
    ASSERT_EQ(Calls("Store", "finishTransaction").size(), 1u);
    Restart();
    EXPECT_TRUE(payments.empty());
    ASSERT_EQ(Ledger().size(), 1u);
    EXPECT_EQ(Ledger()[0].state, Platform::PurchaseState::Confirmed);

    // Confirmed twice: the second finds nothing to finish, and says so.
    Platform::ServiceLog::ClearRecent();
    // The recent service log was emptied just before, so the finishTransaction line of the first
    // confirmation is not counted again and zero really means that the second one asked nothing of
    // the store.
    Iap::Instance()->ConfirmPendingPurchase("coins_499");
    Settle();
    EXPECT_EQ(Calls("Store", "finishTransaction").size(), 0u);
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "no pending purchase of coins_499"), 1u);
}

TEST_F(IapTest, TheStoreFileChoosesWhatTheDialogAnswers) {
    struct Case {
        std::string id;
        std::string outcome;
        std::string reason;
        Payment expected;
    };
    // Refusals of this kind carry the product id in the callback, whereas those from
    // OnPurchaseFailed pass an empty id and name the product only in the text. The expected values
    // below keep that difference.
    const std::string notBuyable =
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase";
    const std::vector<Case> cases = {
        {"coins_999",
         "cancel",
         "",
         {1, "", "OnPurchaseFailed: FAIL. Product: 'coins_999', PurchaseFailureReason: UserCancelled", true}},
        {"coins_999",
         "failure",
         "",
         {1, "", "OnPurchaseFailed: FAIL. Product: 'coins_999', PurchaseFailureReason: PaymentDeclined",
          true}},
        {"coins_999",
         "failure",
         "SignatureInvalid",
         {1, "", "OnPurchaseFailed: FAIL. Product: 'coins_999', PurchaseFailureReason: SignatureInvalid",
          true}},
        {"retired", "success", "", {1, "retired", notBuyable, true}},
        {"unlisted", "success", "", {1, "unlisted", notBuyable, true}},
        {"nonexistent", "success", "", {1, "nonexistent", notBuyable, true}},
    };
    for (const Case& c : cases) {
        // The file is written before the reset and the new start, so the store that connects reads
        // this case's outcome. For "retired" the outcome "success" makes no difference, since the
        // product is refused as unavailable, and "unlisted" and "nonexistent" have no entry to
        // change.
        SetOutcome(c.id, c.outcome, c.reason);
        Iap::ResetForTests();
        payments.clear();
        Start();
        Buy(c.id);
        ASSERT_EQ(payments.size(), 1u) << c.id << " " << c.outcome;
        EXPECT_EQ(payments[0].code, c.expected.code);
        EXPECT_EQ(payments[0].productId, c.expected.productId);
        EXPECT_EQ(payments[0].data, c.expected.data);
    }
    // The database is shared by all the cases of the loop, so one look at the end covers them:
    // neither a cancelled, a declined nor a refused purchase leaves a record.
    EXPECT_TRUE(Ledger().empty()) << "nothing was charged";
}

TEST_F(IapTest, APendingPaymentIsReportedAsPendingUntilItIsPaid) {
    SetOutcome("coins_499", "pending");
    Start();
    Buy("coins_499");
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].code, 1);
    EXPECT_EQ(payments[0].productId, "");
    EXPECT_THAT(payments[0].data, StartsWith("ProcessPurchase: FAIL. Pending Purchasing: GPA."));
    // The message ends with the order id, so everything from "GPA." onwards is the id. It is kept
    // to prove later that the paid purchase is this same order and not a new one.
    const std::string orderId = payments[0].data.substr(payments[0].data.find("GPA."));
    Iap::Instance()->ConfirmPendingPurchase("coins_499");  // a payment still owed cannot be finished
    Buy("coins_499");                                      // nor bought again meanwhile
    // The first entry is the pending report and the second the refused repeat. The confirmation in
    // between adds no entry, and the restart below shows that it did not finish the payment
    // either.
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[1].data,
              "OnPurchaseFailed: FAIL. Product: 'coins_499', PurchaseFailureReason: ExistingPurchasePending");

    Restart();  // still owed
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].code, 1);

    // The running store is not told of the payment; the changed file takes effect at the restart,
    // which delivers the same order with code 0.
    SetOutcome("coins_499", "success");  // paid at the shop
    Restart();
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].code, 0);
    EXPECT_EQ(PurchaseData(payments[0])["orderId"], orderId);
    EXPECT_EQ(PurchaseData(payments[0])["purchaseState"], 0);
}

TEST_F(IapTest, ADeferredPurchaseWaitsForItsApprovalAndADeclinedOneIsDropped) {
    nlohmann::json store = kStore;
    // Two products change at once, which SetOutcome cannot do because it starts from kStore each
    // time. Index 0 is coins_499 and index 1 is coins_999.
    store["products"][0]["outcome"] = "deferred";
    store["products"][1]["outcome"] = "deferred";
    WriteStore(store);
    Start();
    Buy("coins_499");
    Buy("coins_999");
    // Unlike a pending payment, which is reported with code 1, a deferred purchase does not reach
    // the script at all; only the service log tells of it.
    EXPECT_TRUE(payments.empty());
    ASSERT_EQ(Calls("Store", "purchaseDeferred").size(), 2u);

    store["products"][0]["outcome"] = "success";
    store["products"][1]["outcome"] = "cancel";
    WriteStore(store);
    Restart();
    // Two purchases were waiting but one payment arrives: the approved one. The declined one
    // appears as a purchaseCancelled line in the service log, without a call to the script.
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].productId, "coins_499");
    EXPECT_EQ(payments[0].code, 0);
    EXPECT_EQ(Calls("Store", "purchaseCancelled").size(), 1u);
}

TEST_F(IapTest, BeforeTheStoreIsUpNothingConnectsTwiceAndTheLatestCallbackHearsTheAnswers) {
    Iap::Instance()->Buy("coins_499");
    ASSERT_EQ(payments.size(), 0u);  // no callback yet
    std::vector<Payment> early;
    Iap::Instance()->InitializeStore([&early](int c, const std::string& id, const std::string& d) {
        early.push_back({c, id, d, true});
    });
    Iap::Instance()->Buy("coins_499");
    // No frame has run since the call, so this refusal comes back within Buy itself and does not
    // wait for the main-thread queue.
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].data, "Buy FAIL. Not initialized.");
    Frames(3);
    EXPECT_TRUE(Calls("Store").empty()) << "no product, no connection";

    Iap::Instance()->AddProducts(kProducts, 0);
    Iap::Instance()->InitializeStore([&early](int c, const std::string& id, const std::string& d) {
        early.push_back({c, id, d, true});
    });
    // The connection is under way with the callback given just before. Replacing it now must
    // redirect the answers, which is why early stays at its single entry from the refused Buy
    // while payments receives the purchase.
    Iap::Instance()->InitializeStore(Recorder());  // still starting: only the callback changes
    ASSERT_TRUE(FramesUntil([] { return Iap::Instance()->IsInitialized(); }));
    Iap::Instance()->InitializeStore(Recorder());  // up: no reconnection either
    Buy("coins_499");
    EXPECT_EQ(Calls("Store", "initialize").size(), 1u);
    EXPECT_EQ(early.size(), 1u);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].code, 0);

    // Price and currency are joined by "#". A product without a currency gives an empty text, not
    // "$1.99#", just as an unknown id does.
    EXPECT_EQ(Iap::Instance()->GetLocalizedProductInfoById("coins_499"), "$4.99#USD");
    EXPECT_EQ(Iap::Instance()->GetLocalizedProductInfoById("no_currency"), "");
    EXPECT_EQ(Iap::Instance()->GetLocalizedProductInfoById("nonexistent"), "");
}

TEST_F(IapTest, AFailingScriptCallbackIsLoggedAndThePurchaseStaysPending) {
    Iap::Instance()->AddProducts(kProducts, 0);
    // The exception must not escape into the frame loop, where it would end the test. It is logged
    // as an error, and the purchase counts as not confirmed.
    Iap::Instance()->InitializeStore([](int, const std::string&, const std::string&) {
        throw std::runtime_error("script error: attempt to index a nil value");
    });
    ASSERT_TRUE(FramesUntil([] { return Iap::Instance()->IsInitialized(); }));
    Buy("coins_499");
    EXPECT_EQ(log.Count(Platform::LogType::Error, "attempt to index a nil value"), 1u);
    // Start installs Recorder in place of the throwing callback, so the redelivered purchase can
    // be seen.
    Restart();
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].code, 0);
}

TEST_F(IapTest, AStoreFileThatCannotBeReadLeavesPurchasingUnavailableWithAClearLog) {
    // In order: no JSON, JSON that is not an object, an object whose products are not a list,
    // arrays nested 200 deep, and an empty file. Each must give exactly one error and leave the
    // store uninitialized.
    const std::vector<std::string> broken = {"not json at all", "[1, 2]", R"({"products": 5})",
                                             std::string(200, '[') + std::string(200, ']'), ""};
    for (const std::string& text : broken) {
        WriteStoreText(text);
        Iap::ResetForTests();
        log.Clear();
        Iap::Instance()->AddProducts(kProducts, 0);
        Iap::Instance()->InitializeStore(Recorder());
        Settle();
        EXPECT_FALSE(Iap::Instance()->IsInitialized()) << text;
        EXPECT_EQ(log.Count(Platform::LogType::Error, "Store: the store file"), 1u) << text;
        payments.clear();
        Iap::Instance()->Buy("coins_499");
        ASSERT_EQ(payments.size(), 1u);
        EXPECT_EQ(payments[0].data, "Buy FAIL. Not initialized.");
    }
    // One bad product among good ones is left out alone.
    nlohmann::json store = kStore;
    // The first entry has a space and an exclamation mark in its id, the second a number as its
    // price where the file has texts. Each costs one warning, hence two, and the remaining
    // products can still be bought.
    store["products"].push_back({{"id", "bad id!"}});
    store["products"].push_back({{"id", "coins_1999"}, {"price", 19.99}});
    WriteStore(store);
    Iap::ResetForTests();
    log.Clear();
    Start();
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "of the store file is left out"), 2u);
    Buy("coins_499");
    EXPECT_EQ(payments.back().code, 0);
}

TEST_F(IapTest, AnUnreadablePurchaseRecordIsLeftAsItIsAndPurchasingIsUnavailable) {
    // The content must survive byte for byte, because overwriting a database that cannot be opened
    // would lose purchases that are still owed to the player.
    const std::string garbage(4096, 'x');
    TestSupport::WriteFile(dir / "data" / "store.db", garbage);
    Iap::Instance()->AddProducts(kProducts, 0);
    Iap::Instance()->InitializeStore(Recorder());
    Settle();
    EXPECT_FALSE(Iap::Instance()->IsInitialized());
    EXPECT_EQ(log.Count(Platform::LogType::Error, "it is left as it is and purchasing is unavailable"), 1u);
    EXPECT_EQ(TestSupport::ReadFile(dir / "data" / "store.db"), garbage);
}

TEST_F(IapTest, ReceiptsThatDoNotReadAreLoggedAndLeftPending) {
    Start();
    // Builds a purchase as the store would hand it over, so that ProcessPurchase can be called
    // directly with receipts that the headless store itself need not produce.
    auto product = [](std::string id, std::string receipt) {
        Platform::StoreProduct p;
        p.definition.id = std::move(id);
        p.transactionID = "GPA.0000";
        p.receipt = std::move(receipt);
        return p;
    };
    // The receipt's Payload is a text holding JSON, and its "json" member is again a text. Here
    // the two outer levels parse and the innermost does not, so the failure is found only at the
    // last step.
    const nlohmann::json unreadableData = {{"Payload", nlohmann::json({{"json", "{not json"}}).dump()}};
    const nlohmann::json withoutJson = {
        {"Payload", nlohmann::json({{"orderId", "GPA.9"}, {"kept", 1}}).dump()}};
    struct Case {
        Platform::StoreProduct purchased;
        std::string logged;  // empty: a payment instead
    };
    const std::vector<Case> cases = {
        {product("elsewhere", "{}"), "ProcessPurchase: FAIL. Unrecognized product: 'elsewhere'"},
        {product("coins_499", "not json"), "ProcessPurchase: FAIL. no receipt found: 'coins_499'"},
        {product("coins_499", R"({"Payload": "{broken"})"), "ProcessPurchase:  FAIL. gpDetails is null."},
        {product("coins_499", R"({"Store": "GooglePlay"})"), "ProcessPurchase:  FAIL. gpDetails is null."},
        {product("coins_499", unreadableData.dump()), "purchase data unreadable"},
        {product("coins_499", withoutJson.dump()), ""},
    };
    for (const Case& c : cases) {
        log.Clear();
        payments.clear();
        Iap::Instance()->ProcessPurchase(c.purchased);
        // The id is remembered before the receipt is judged: it holds for the refused cases too,
        // even for the unrecognized product.
        EXPECT_EQ(Iap::Instance()->LastPurchaseProductId(), c.purchased.definition.id);
        if (c.logged.empty()) {
            ASSERT_EQ(payments.size(), 1u);
            EXPECT_EQ(payments[0].code, 0);
            // A Payload without a "json" member is passed to the script whole, with members such
            // as "kept" intact.
            EXPECT_EQ(nlohmann::json::parse(payments[0].data),
                      (nlohmann::json{{"orderId", "GPA.9"}, {"kept", 1}}));
            continue;
        }
        EXPECT_TRUE(payments.empty()) << c.logged;
        EXPECT_EQ(log.Count(Platform::LogType::Error, c.logged), 1u) << c.logged;
    }
}

TEST_F(IapTest, ConfirmingAnUnknownIdConfirmsTheLastDeliveredPurchase) {
    Start();
    Buy("coins_999");
    ASSERT_EQ(payments.size(), 1u);
    Iap::Instance()->ConfirmPendingPurchase("no-such-product");
    Settle();
    EXPECT_EQ(Calls("Store", "finishTransaction").size(), 1u);
    // The id matches no product, so the confirmation falls back to the purchase delivered last,
    // here coins_999. A mistyped id in a script therefore finishes a real purchase.
    EXPECT_EQ(Calls("Store", "finishTransaction")[0]["args"]["productId"], "coins_999");
}

}  // namespace
