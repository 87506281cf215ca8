#include "platform/sdk/purchase_ledger.h"

#include <utility>

namespace Platform {
namespace {

constexpr int64_t kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS purchases("
    " transaction_id TEXT PRIMARY KEY NOT NULL,"
    " product_id TEXT NOT NULL,"
    " state INTEGER NOT NULL,"
    " receipt TEXT NOT NULL,"
    " purchase_time INTEGER NOT NULL,"
    " updated_time INTEGER NOT NULL) STRICT;"
    "CREATE INDEX IF NOT EXISTS purchases_by_product ON purchases(product_id, state);"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* kColumns = "transaction_id, product_id, state, receipt, purchase_time, updated_time";

bool IsBlank(SqliteDatabase& db) {
    auto tables = db.Prepare("SELECT count(*) FROM sqlite_schema");
    return tables.Step() && tables.Int(0) == 0 && db.UserVersion() == 0;
}

}  // namespace

const char* PurchaseStateName(PurchaseState state) {
    switch (state) {
        case PurchaseState::Purchased:
            return "purchased";
        case PurchaseState::PendingPayment:
            return "pending payment";
        case PurchaseState::Deferred:
            return "deferred";
        case PurchaseState::Confirmed:
            return "confirmed";
        case PurchaseState::Cancelled:
            return "cancelled";
    }
    return "purchased";
}

std::unique_ptr<PurchaseLedger> PurchaseLedger::Open(const std::string& path, std::string& problem) {
    try {
        auto db = std::make_unique<SqliteDatabase>(path);
        if (IsBlank(*db)) {
            db->Exec(kCreateSchema);
        } else if (db->UserVersion() != kSchemaVersion) {
            problem = "unknown schema version " + std::to_string(db->UserVersion());
            return nullptr;
        }
        return std::unique_ptr<PurchaseLedger>(new PurchaseLedger(std::move(db)));
    } catch (const SqliteError& e) {
        problem = e.what();
        return nullptr;
    }
}

void PurchaseLedger::Insert(const PurchaseRecord& record) {
    SqliteTransaction transaction(*db_);
    auto insert =
        db_->Prepare(std::string("INSERT INTO purchases(") + kColumns + ") VALUES(?, ?, ?, ?, ?, ?)");
    insert.Bind(1, record.transactionId)
        .Bind(2, record.productId)
        .Bind(3, int64_t{static_cast<int>(record.state)})
        .Bind(4, record.receipt)
        .Bind(5, record.purchaseTime)
        .Bind(6, record.updatedTime);
    insert.Run();
    transaction.Commit();
}

bool PurchaseLedger::Transition(const std::string& transactionId, PurchaseState from, PurchaseState to,
                                int64_t now, const std::optional<std::string>& receipt) {
    SqliteTransaction transaction(*db_);
    auto update = db_->Prepare(
        "UPDATE purchases SET state = ?, updated_time = ?, receipt = coalesce(?, receipt) "
        "WHERE transaction_id = ? AND state = ?");
    update.Bind(1, int64_t{static_cast<int>(to)}).Bind(2, now);
    if (receipt) {
        update.Bind(3, *receipt);
    } else {
        update.BindNull(3);
    }
    update.Bind(4, transactionId).Bind(5, int64_t{static_cast<int>(from)});
    update.Run();
    const bool changed = db_->Changes() > 0;
    transaction.Commit();
    return changed;
}

std::vector<PurchaseRecord> PurchaseLedger::Query(const char* sql, const std::string* productId) {
    auto query = db_->Prepare(sql);
    if (productId != nullptr) {
        query.Bind(1, *productId);
    }
    std::vector<PurchaseRecord> out;
    while (query.Step()) {
        PurchaseRecord record;
        record.transactionId = query.Text(0);
        record.productId = query.Text(1);
        record.state = static_cast<PurchaseState>(query.Int(2));
        record.receipt = query.Text(3);
        record.purchaseTime = query.Int(4);
        record.updatedTime = query.Int(5);
        out.push_back(std::move(record));
    }
    return out;
}

std::vector<PurchaseRecord> PurchaseLedger::Unfinished() {
    return Query(
        "SELECT transaction_id, product_id, state, receipt, purchase_time, updated_time FROM purchases "
        "WHERE state IN (0, 1, 2) ORDER BY purchase_time, rowid",
        nullptr);
}

std::optional<PurchaseRecord> PurchaseLedger::UnfinishedOf(const std::string& productId) {
    auto found = Query(
        "SELECT transaction_id, product_id, state, receipt, purchase_time, updated_time FROM purchases "
        "WHERE product_id = ? AND state IN (0, 1, 2) ORDER BY purchase_time DESC, rowid DESC LIMIT 1",
        &productId);
    if (found.empty()) {
        return std::nullopt;
    }
    return std::move(found.front());
}

std::vector<PurchaseRecord> PurchaseLedger::All() {
    return Query(
        "SELECT transaction_id, product_id, state, receipt, purchase_time, updated_time FROM purchases "
        "ORDER BY purchase_time, rowid",
        nullptr);
}

}  // namespace Platform
