// Parsing outside JSON under a nesting limit: every failure has its reason code, nothing throws.
#include "platform/json/bounded_json.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using Platform::BoundedJson;
using Platform::JsonParseError;

std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(BoundedJsonTest, EachKindOfInputGetsItsReason) {
    const std::pair<std::string, JsonParseError> cases[] = {
        {R"({"a": [1, 2, {"b": null}]})", JsonParseError::None},
        {"0", JsonParseError::None},
        {"null", JsonParseError::None},
        {"", JsonParseError::Empty},
        {" \r\n\t", JsonParseError::Empty},
        {"{", JsonParseError::Syntax},
        {"{} {}", JsonParseError::Syntax},
        {"<html>", JsonParseError::Syntax},
        {"\"\xff\"", JsonParseError::Syntax},
        {std::string("{\"a\":\0}", 7), JsonParseError::Syntax},
        {Nested(64), JsonParseError::None},
        {Nested(65), JsonParseError::TooDeep},
        {Nested(100000), JsonParseError::TooDeep},
        {std::string(100000, '[') + "x", JsonParseError::TooDeep},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        const Platform::JsonParseResult result = BoundedJson::Parse(text);
        EXPECT_EQ(result.error, error);
        EXPECT_EQ(result.Ok(), error == JsonParseError::None);
        EXPECT_EQ(result.message.empty(), error == JsonParseError::None);
        if (!result.Ok()) {
            EXPECT_TRUE(result.value.is_null());
        }
    }
}

TEST(BoundedJsonTest, TheLimitCountsObjectsAndArraysAlike) {
    EXPECT_TRUE(BoundedJson::Parse(R"({"a": {"b": [1]}})", 3).Ok());
    EXPECT_EQ(BoundedJson::Parse(R"({"a": {"b": [1]}})", 2).error, JsonParseError::TooDeep);
    EXPECT_EQ(BoundedJson::Parse(R"([{"a": 1}])", 1).error, JsonParseError::TooDeep);
    EXPECT_TRUE(BoundedJson::Parse(R"("deep [[[[ inside a text")", 1).Ok());
}

TEST(BoundedJsonTest, TheOrderedFormKeepsTheMembersInTheOrderOfTheText) {
    const Platform::OrderedJsonParseResult result =
        BoundedJson::ParseOrdered(R"({"z": 1, "a": 2, "m": {"y": 0, "b": 1}})");
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.value.dump(), R"({"z":1,"a":2,"m":{"y":0,"b":1}})");
}

}  // namespace
