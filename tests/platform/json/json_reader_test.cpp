#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/manifest.h"
#include "platform/bundles/versions_registry.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/object_template.h"
#include "platform/json/json_reader.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using Platform::Json::JsonError;
using Platform::Json::JsonRefusal;

namespace {

std::string Fixture(const char* name) {
    return TestSupport::ReadFile(std::filesystem::path(__FILE__).parent_path() / "fixtures" / name);
}

std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonReaderTest, RefusesWithAReasonAndTheSourceInsteadOfThrowing) {
    struct Case {
        std::string text;
        JsonRefusal reason;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"{\"a\": ", JsonRefusal::Malformed, "deploy.json: invalid JSON at byte"},
        {"", JsonRefusal::Empty, "deploy.json: invalid JSON (empty)"},
        {" \n\t", JsonRefusal::Empty, "deploy.json: invalid JSON (empty)"},
        {"{} trailing", JsonRefusal::Malformed, "deploy.json: invalid JSON at byte"},
        {"\xff\xfe", JsonRefusal::Malformed, "deploy.json: invalid JSON at byte"},
        {R"("\ud800")", JsonRefusal::Malformed, "deploy.json: invalid JSON at byte"},
        {"{\"a\": 1e400}", JsonRefusal::NumberOutOfRange,
         "deploy.json: invalid JSON (a number no double can hold)"},
        {"[-1e400]", JsonRefusal::NumberOutOfRange,
         "deploy.json: invalid JSON (a number no double can hold)"},
        {Nested(129), JsonRefusal::TooDeep, "deploy.json: nested deeper than 128 levels"},
        {Fixture("nested_20000.json"), JsonRefusal::TooDeep, "nested deeper than"},
        {Fixture("number_overflow.json"), JsonRefusal::NumberOutOfRange, "no double can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        JsonError error;
        EXPECT_FALSE(Platform::Json::Parse(c.text, "deploy.json", &error));
        EXPECT_EQ(error.reason, c.reason);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

TEST(JsonReaderTest, ALongTextIsRefusedBeforeItIsRead) {
    JsonError error;
    EXPECT_FALSE(Platform::Json::Parse("[1, 2, 3]", "store.json", &error, 4, 8));
    EXPECT_EQ(error.reason, JsonRefusal::TooLarge);
    EXPECT_EQ(error.message, "store.json: 9 bytes, more than 8");
    EXPECT_STREQ(Platform::Json::JsonRefusalName(error.reason), "too large");
    EXPECT_TRUE(Platform::Json::Parse("[1, 2]", "store.json", &error, 4, 8));
}

TEST(JsonReaderTest, ReadsDocumentsUpToTheLimitAndLargeNumbersThatFit) {
    const auto deepest = Platform::Json::Parse(Nested(129), "x", nullptr, 129);
    ASSERT_TRUE(deepest);
    EXPECT_TRUE(deepest->is_array());
    const auto numbers =
        Platform::Json::Parse(R"({"big": 1e300, "int": 9223372036854775807, "neg": -1})", "x");
    ASSERT_TRUE(numbers);
    EXPECT_DOUBLE_EQ((*numbers)["big"].get<double>(), 1e300);
    EXPECT_EQ((*numbers)["int"].get<int64_t>(), INT64_MAX);
}

// The readers of files that a CDN, a package or a person can damage: each refuses the hostile fixtures with
// its own message and goes on, where an overflowing number or a deep nesting used to end the process.
class HostileJsonTest : public TestSupport::EngineTest {};

TEST_F(HostileJsonTest, SettingsScenesTemplatesManifestsAndRegistriesRefuseThem) {
    for (const std::string& text : {Fixture("nested_20000.json"), Fixture("number_overflow.json")}) {
        EXPECT_FALSE(Platform::DeploySettings::LoadFromText(text, "deploy.json"));
        EXPECT_FALSE(Platform::DeploySettings::Get("cdn_roots"));

        const Platform::BuildResult scene = Platform::ObjectBuilder::BuildScene(text, "scene 'Boot'");
        EXPECT_TRUE(scene.roots.empty());
        EXPECT_NE(scene.error.find("scene 'Boot'"), std::string::npos) << scene.error;

        std::string error;
        EXPECT_FALSE(Platform::ObjectTemplate::Parse(text, "Assets/BootSkin/launch.prefab", &error));
        EXPECT_NE(error.find("Assets/BootSkin/launch.prefab"), std::string::npos) << error;
        EXPECT_FALSE(Platform::Bundles::Manifest::Parse(text, "main_ab.json", &error));
        EXPECT_FALSE(Platform::Bundles::VersionsRegistry::Parse(text, "versions.json"));
    }
}

}  // namespace
