/*
 * Builds the catalog of products from the JSON store file. Load checks that the file exists and is
 * within the size limit, reads it whole and hands the text to Parse, which validates the outer
 * shape and passes each list entry to ReadProduct. Trouble with the file as a whole comes back as
 * a catalog with an error and no products, while a bad entry only costs that one product and a
 * warning. The deployment setting is applied last, over the outcome read from the file.
 */
#include "platform/sdk/store_catalog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"
#include "platform/json/json_reader.h"

namespace Platform {
namespace {

// Lengths are counted in bytes. The messages in ReadProduct and ReadText spell out 100 and 1000,
// so they have to change along with these constants.
constexpr size_t kMaxIdLength = 100;
constexpr size_t kMaxCatalogBytes = 1 << 20;
constexpr size_t kMaxTextLength = 1000;

// The products stay empty, so Find on a failed catalog returns null for any id.
StoreCatalog Failed(CatalogError error, std::string problem) {
    StoreCatalog catalog;
    catalog.error = error;
    catalog.problem = std::move(problem);
    return catalog;
}

// A member that is absent gives the default; one of another type is a problem.
bool ReadText(const nlohmann::json& entry, const char* key, std::string& out, std::string& problem) {
    const auto found = entry.find(key);
    // An explicit null counts as absent. In both cases out is left untouched, which is how a
    // default the caller put there survives.
    if (found == entry.end() || found->is_null()) {
        return true;
    }
    // The type is tested first because get_ref throws on a value that is not a string. The size is
    // in UTF-8 bytes, so a "€" uses three of the 1000.
    if (!found->is_string() || found->get_ref<const std::string&>().size() > kMaxTextLength) {
        problem = std::string("\"") + key + "\" must be a text of at most 1000 bytes";
        return false;
    }
    out = found->get<std::string>();
    return true;
}

// On false the product may be half filled, so the caller must drop it; problem then holds the
// reason for the log.
bool ReadProduct(const nlohmann::json& entry, CatalogProduct& product, std::string& problem) {
    if (!entry.is_object()) {
        problem = "a product must be an object";
        return false;
    }
    // A missing id leaves the string empty, which IsValidProductId refuses, so no separate test
    // for presence is needed.
    if (!ReadText(entry, "id", product.id, problem) || !StoreCatalog::IsValidProductId(product.id)) {
        problem = "\"id\" must be 1 to 100 letters, digits, \".\", \"_\" or \"-\"";
        return false;
    }
    ProductMetadata& m = product.metadata;
    if (!ReadText(entry, "price", m.localizedPriceString, problem) ||
        !ReadText(entry, "currency", m.isoCurrencyCode, problem) ||
        !ReadText(entry, "title", m.localizedTitle, problem) ||
        !ReadText(entry, "description", m.localizedDescription, problem)) {
        return false;
    }
    // Independent of the "price" text: neither is derived from the other or compared with it. 0 is
    // accepted, -0.01 is refused.
    if (const auto amount = entry.find("amount"); amount != entry.end()) {
        if (!amount->is_number() || !std::isfinite(amount->get<double>()) || amount->get<double>() < 0) {
            problem = "\"amount\" must be a number of at least 0";
            return false;
        }
        m.localizedPrice = amount->get<double>();
    }
    if (const auto available = entry.find("available"); available != entry.end()) {
        if (!available->is_boolean()) {
            problem = "\"available\" must be true or false";
            return false;
        }
        product.available = available->get<bool>();
    }
    // Preset values that ReadText leaves alone when the members are absent, so they pass through
    // the same name lookup as values from the file.
    std::string outcome = "success";
    std::string reason = "PaymentDeclined";
    if (!ReadText(entry, "outcome", outcome, problem) ||
        !ReadText(entry, "failure_reason", reason, problem)) {
        return false;
    }
    const auto parsedOutcome = PurchaseOutcomeFromName(outcome);
    const auto parsedReason = PurchaseFailureReasonFromName(reason);
    // Both names must be known whatever the outcome is: a misspelled "failure_reason" drops a
    // product even when its outcome is "success". If both are wrong, the outcome is the one
    // reported.
    if (!parsedOutcome || !parsedReason) {
        problem = !parsedOutcome ? "\"outcome\" must be success, cancel, failure, pending or deferred"
                                 : "\"failure_reason\" must name a purchase failure reason";
        return false;
    }
    product.outcome = *parsedOutcome;
    product.failureReason = *parsedReason;
    return true;
}

}  // namespace

// Matches exact lower-case names, so "Success" gives nullopt. It serves both the file's "outcome"
// and the "store_outcome" setting.
std::optional<PurchaseOutcome> PurchaseOutcomeFromName(const std::string& name) {
    if (name == "success") {
        return PurchaseOutcome::Success;
    }
    if (name == "cancel") {
        return PurchaseOutcome::Cancel;
    }
    if (name == "failure") {
        return PurchaseOutcome::Failure;
    }
    if (name == "pending") {
        return PurchaseOutcome::Pending;
    }
    if (name == "deferred") {
        return PurchaseOutcome::Deferred;
    }
    return std::nullopt;
}

bool StoreCatalog::IsValidProductId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

// The pointer leads into this catalog's own map, so it must not outlive the catalog.
const CatalogProduct* StoreCatalog::Find(const std::string& id) const {
    const auto found = products.find(id);
    return found == products.end() ? nullptr : &found->second;
}

StoreCatalog StoreCatalog::Parse(const std::string& text) {
    Json::JsonError error;
    const std::optional<nlohmann::json> document =
        Json::Parse(text, "store.json", &error, 8, kMaxCatalogBytes);
    if (!document) {
        return Failed(CatalogError::Malformed,
                      std::string("the store file is ") + Json::JsonRefusalName(error.reason));
    }
    const nlohmann::json& parsed = *document;
    const auto list = parsed.is_object() ? parsed.find("products") : parsed.end();
    // A top-level array such as [1, 2] is refused by the first test, before the iterator is used.
    if (!parsed.is_object() || list == parsed.end() || !list->is_array()) {
        return Failed(CatalogError::Malformed, "the store file must be an object with a \"products\" list");
    }
    const auto override = DeploySettings::Get("store_outcome");
    const auto overrideOutcome = override ? PurchaseOutcomeFromName(*override) : std::nullopt;
    if (override && !overrideOutcome) {
        Debug::LogWarning(
            "Store: the setting store_outcome names no outcome; the store file's outcomes apply");
    }
    StoreCatalog catalog;
    // The index in the warning counts from 0. A list that is empty, or whose entries are all
    // refused, still gives a catalog with error None and no products.
    for (size_t i = 0; i < list->size(); ++i) {
        CatalogProduct product;
        std::string problem;
        if (!ReadProduct((*list)[i], product, problem)) {
            Debug::LogWarning("Store: product " + std::to_string(i) +
                              " of the store file is left out: " + problem);
            continue;
        }
        // Comes after ReadProduct, so the file's own outcome must be valid even when it is
        // replaced. The failure reason stays the one from the file.
        if (overrideOutcome) {
            product.outcome = *overrideOutcome;
        }
        // A copy, because product is moved from in the next call and the warning still needs the
        // id. emplace keeps the entry already there.
        const std::string id = product.id;
        if (!catalog.products.emplace(id, std::move(product)).second) {
            Debug::LogWarning("Store: product " + id +
                              " is listed twice in the store file; the first one counts");
        }
    }
    return catalog;
}

StoreCatalog StoreCatalog::Load(const std::string& dataDir) {
    const std::filesystem::path path = std::filesystem::path(dataDir) / FileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return Failed(CatalogError::Missing, "there is no store file " + path.string());
    }
    // Checked before reading, so an oversized file is not pulled into memory. A file of exactly
    // 1,048,576 bytes passes; one byte more does not.
    if (std::filesystem::file_size(path, ec) > kMaxCatalogBytes || ec) {
        return Failed(CatalogError::Malformed, "the store file is too large");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        return Failed(CatalogError::Unreadable, "the store file cannot be read");
    }
    return Parse(text.str());
}

}  // namespace Platform
