// The headless store's record of purchases: what the store has charged and not yet finished, kept in the
// SQLite database "store.db" in the data directory. Every change is one committed transaction of a WAL
// database with synchronous=FULL, written before the purchase is handed to the app; so a process killed at
// any moment loses no purchase (it is delivered again on the next start) and a purchase whose confirmation
// was committed is never delivered again.
//
//   purchases(transaction_id TEXT PRIMARY KEY, product_id TEXT, state INTEGER, receipt TEXT,
//             purchase_time INTEGER, updated_time INTEGER)  -- user_version 1
//
// A file that is not a usable database is left exactly as it is (it may hold purchases) and the ledger does
// not open; the store then reports purchasing as unavailable. Threading: one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/sqlite_database.h"

namespace Platform {

enum class PurchaseState : int {
    // Charged, handed to the app, waiting for its confirmation.
    Purchased = 0,
    // Bought with a payment that has not arrived yet (delivered as pending).
    PendingPayment = 1,
    // Waiting for an approval; not handed to the app.
    Deferred = 2,
    Confirmed = 3,
    // A pending payment or approval that never came.
    Cancelled = 4,
};

const char* PurchaseStateName(PurchaseState state);

struct PurchaseRecord {
    std::string transactionId;
    std::string productId;
    PurchaseState state = PurchaseState::Purchased;
    std::string receipt;
    int64_t purchaseTime = 0;
    int64_t updatedTime = 0;
};

class PurchaseLedger {
  public:
    static constexpr const char* FileName = "store.db";

    // Nothing, with the reason in `problem`, when the file cannot be used.
    static std::unique_ptr<PurchaseLedger> Open(const std::string& path, std::string& problem);

    void Insert(const PurchaseRecord& record);
    // Changes one purchase's state (and receipt when given); false when there is no such purchase or it is
    // not in `from`.
    bool Transition(const std::string& transactionId, PurchaseState from, PurchaseState to, int64_t now,
                    const std::optional<std::string>& receipt = std::nullopt);
    // Purchases not yet finished (purchased, pending payment, deferred), oldest first.
    std::vector<PurchaseRecord> Unfinished();
    std::optional<PurchaseRecord> UnfinishedOf(const std::string& productId);
    std::vector<PurchaseRecord> All();

  private:
    explicit PurchaseLedger(std::unique_ptr<SqliteDatabase> db) : db_(std::move(db)) {}
    std::vector<PurchaseRecord> Query(const char* sql, const std::string* productId);

    std::unique_ptr<SqliteDatabase> db_;
};

}  // namespace Platform
