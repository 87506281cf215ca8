#include "boot/version_info.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"

namespace Framework {
namespace {

TEST(VersionInfoTest, ReadsBothNodesAndIgnoresOtherFields) {
    // A number with a fraction part of zero, such as 206.0, is accepted as the integer 206.
    // Unknown keys are skipped at both levels.
    const VersionInfo info = VersionInfo::FromJson(R"({
        "Online": {"BundleVersion": "1.4.0", "ResVersion": 205, "ServerCode": "prod", "Extra": [1]},
        "Review": {"BundleVersion": "1.5.0", "ResVersion": 206.0, "ServerCode": "review"},
        "Comment": "anything"
    })");
    EXPECT_EQ(info.Online, (VersionNode{"1.4.0", 205, "prod"}));
    ASSERT_TRUE(info.Review.has_value());
    EXPECT_EQ(*info.Review, (VersionNode{"1.5.0", 206, "review"}));
    EXPECT_TRUE(info.IsValid());
    EXPECT_EQ(VersionInfo::FromJson(info.ToJson()), info);
}

TEST(VersionInfoTest, MissingFieldsAreEmptyAndMakeTheRecordInvalid) {
    // An online BundleVersion alone is enough for a valid record; ResVersion falls back to 0 and
    // ServerCode to an empty text.
    const VersionInfo onlyOnline = VersionInfo::FromJson(R"({"Online": {"BundleVersion": "1.0.0"}})");
    EXPECT_EQ(onlyOnline.Online, (VersionNode{"1.0.0", 0, ""}));
    EXPECT_FALSE(onlyOnline.Review.has_value());
    EXPECT_TRUE(onlyOnline.IsValid());

    // Keys are case-sensitive, so the record with "online" counts as having no online node at all.
    for (const char* text :
         {"{}", R"({"Online": null})", R"({"Online": {"ResVersion": 3}})",
          R"({"Online": {"BundleVersion": ""}})", R"({"online": {"BundleVersion": "1.0.0"}})"}) {
        EXPECT_FALSE(VersionInfo::FromJson(text).IsValid()) << text;
    }
    EXPECT_FALSE(VersionInfo::FromJson(R"({"Online": {"BundleVersion": "1.0.0"}, "Review": null})").Review);
}

TEST(VersionInfoTest, MalformedRecordsThrowWithTheReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "invalid JSON"},
        {"{\"Online\": ", "invalid JSON"},
        {R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": 1e400}})", "no double can hold"},
        {"[1, 2]", "the document must be an object"},
        {R"({"Online": "1.0.0"})", "\"Online\" must be an object"},
        {R"({"Online": {"BundleVersion": 1}})", "\"Online\".BundleVersion must be a text"},
        {R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": "205"}})",
         "\"Online\".ResVersion must be an integer"},
        {R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": 2.5}})", "int range"},
        {R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": 3000000000}})", "int range"},
        {R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": -3000000000}})", "int range"},
        {R"({"Online": {"BundleVersion": "1.0.0"}, "Review": {"ServerCode": true}})",
         "\"Review\".ServerCode must be a text"},
        {"{\"Online\": {\"BundleVersion\": \"\xff\"}}", "invalid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            VersionInfo::FromJson(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const System::FormatException& e) {
            EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
}  // namespace Framework
