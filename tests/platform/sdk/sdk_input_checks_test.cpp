// The checks the headless clients apply to what comes from outside: JSON read with nesting and size
// limits and a reason for each refusal, the endpoints tokens may travel to, the texts that count as deep
// links, and the store file's products.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sdk/deep_link_channel.h"
#include "platform/sdk/store_catalog.h"
#include "platform/sdk/url_query.h"
#include "support/log_capture.h"

namespace {

TEST(DeepLinkText, OnlyAbsoluteLinksWithoutWhiteSpaceCount) {
    struct Case {
        std::string text;
        bool isUrl;
    };
    const std::vector<Case> cases = {
        {"reels://lobby?promo=SPRING", true},
        {"https://example.com/a#b", true},
        {"mailto:support@example.com", true},
        {"reels://%E6%8B%89", true},
        {"reels://\xe6\x8b\x89", true},
        {"", false},
        {"lobby", false},
        {":nothing", false},
        {"reels:", false},
        {"9reels://x", false},
        {"re els://x", false},
        {"reels://x\n", false},
        {"reels://x\x7f", false},
        {"reels://\xc0\xaf", false},
        {"reels://\xed\xa0\x80", false},
        {"reels://" + std::string(4089, 'a'), false},
        {"reels://" + std::string(4088, 'a'), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::DeepLinkChannel::IsUrl(c.text), c.isUrl) << c.text.substr(0, 40);
    }
}

TEST(UrlQuery, ParametersAreFormDecodedAndALaterNameWins) {
    const auto query = Platform::UrlQuery::Parse("reels://x?a=1&b=two+words&a=3&c=%41%zz&=skip&d#frag=1");
    EXPECT_EQ(query,
              (std::map<std::string, std::string>{{"a", "3"}, {"b", "two words"}, {"c", "A%zz"}, {"d", ""}}));
    EXPECT_EQ(Platform::UrlQuery::Encode("a b/é"), "a%20b%2F%C3%A9");
}

TEST(StoreCatalog, MalformedProductsAreLeftOutAndTheRestKept) {
    TestSupport::LogCapture log;
    const auto catalog = Platform::StoreCatalog::Parse(R"({"products": [
        {"id": "coins_499", "price": "$4.99", "currency": "USD", "amount": 4.99, "outcome": "pending"},
        {"id": "coins 499"},
        {"id": "x", "price": 5},
        {"id": "y", "outcome": "maybe"},
        {"id": "z", "failure_reason": "Bored"},
        {"id": "w", "available": "yes"},
        {"id": "v", "amount": -1},
        "not an object",
        {"id": "coins_499", "price": "$0.01"},
        {"id": "ok.item-2_b"}
    ]})");
    EXPECT_EQ(catalog.error, Platform::CatalogError::None);
    ASSERT_EQ(catalog.products.size(), 2u);
    const auto* first = catalog.Find("coins_499");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->metadata.localizedPriceString, "$4.99");
    EXPECT_EQ(first->outcome, Platform::PurchaseOutcome::Pending);
    EXPECT_NE(catalog.Find("ok.item-2_b"), nullptr);
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "of the store file is left out"), 7u);
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "listed twice"), 1u);
    for (const char* bad : {"", "[]", R"({"products": {}})", "{"}) {
        EXPECT_EQ(Platform::StoreCatalog::Parse(bad).error, Platform::CatalogError::Malformed) << bad;
    }
}

}  // namespace
