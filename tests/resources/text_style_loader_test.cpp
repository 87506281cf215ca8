// The text-style configuration load at game start, against real bundles in a temporary app package: a
// missing configuration, a broken bundle, content that is no configuration, a good one, and that only the
// first start of the process loads.
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/bundles/asset_bundles.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "resources/release_support.h"
#include "resources/res_manager.h"
#include "resources/text_style_loader.h"

using Framework::ResManager;
using Framework::TextStyleLoader;
using Platform::LogType;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// The full manifest path, because it is compared with the path of the loaded request and appears
// in the warnings.
constexpr const char* ConfigPath = "Assets/AssetsPackage/TextStyle/TextStyleConfig.asset";
constexpr const char* GoodConfig = R"({"styles": [{"textId": 1001, "desc": "title"}]})";
// The Chinese text says that the asset was not found; the one below says that loading it failed.
const std::string MissingWarning = "[TextStyleLoader] 找不到资产 TextStyleConfig";
const std::string FailedWarning = "[TextStyleLoader] TextStyleConfig 加载失败: ";

// An empty component that can carry a coroutine, for the test that has to look at a load while it
// is still waiting.
class Runner : public Platform::MonoBehaviour {};

class TextStyleLoaderTest : public ResTest::ResManagerTest {
  protected:
    // The loader keeps its state for the whole process and loads only once, so it is reset before
    // and after each test; otherwise the first test would decide the result of the others.
    TextStyleLoaderTest() { TextStyleLoader::ResetForTests(); }
    ~TextStyleLoaderTest() override { TextStyleLoader::ResetForTests(); }

    // The sample's bundles plus, when given, a bundle "text_style.u" holding the configuration text.
    ResTest::Release Install(const char* config) {
        auto contents = ResTest::SampleBundles();
        // With a null config the release has no text-style bundle at all, which is the case of the
        // missing asset.
        if (config != nullptr) {
            contents.push_back({"text_style.u", {{ConfigPath, config}}, {}, 0});
        }
        ResTest::Release release = ResTest::BuildRelease(contents);
        InstallPackage(release);
        // EXPECT and not ASSERT, because a fatal check can only be used in a function that returns
        // void.
        EXPECT_TRUE(RunToEnd(ResManager::Initialize()));
        // Drops what the start logged, so that the warnings seen later come from the loader alone.
        log.Clear();
        return release;
    }

    void CollectHandedConfigs() {
        // Keeps the address and not a copy, so a test can check that the handler got the very
        // object that LoadedConfig() returns. The pointer is good only as long as that
        // configuration stays loaded.
        TextStyleLoader::SetConfigHandler([this](const auto& config) { handed.push_back(&config); });
    }

    std::vector<std::string> Warnings() const { return log.Messages(LogType::Warning); }

    std::vector<const Platform::UI::TextStyleConfig*> handed;
};

// A failed load also counts as the one load of the process: the loader reports itself initialised,
// and the second call neither tries again nor warns again.
TEST_F(TextStyleLoaderTest, MissingConfigurationWarnsOnceAndIsNotRetried) {
    Install(nullptr);
    CollectHandedConfigs();
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize()));
    EXPECT_TRUE(TextStyleLoader::IsInitialized());
    EXPECT_EQ(Warnings(), std::vector<std::string>{MissingWarning});
    EXPECT_EQ(TextStyleLoader::LoadedConfig(), nullptr);
    EXPECT_TRUE(handed.empty());
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize()));
    EXPECT_EQ(Warnings().size(), 1u);
}

// The resource manager was never started here. The loader must still end, with the same warning as
// for a missing asset.
TEST_F(TextStyleLoaderTest, WithoutAnyResourcesTheConfigurationIsMissing) {
    ASSERT_FALSE(ResManager::Initialized());
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize()));
    EXPECT_EQ(Warnings(), std::vector<std::string>{MissingWarning});
}

TEST_F(TextStyleLoaderTest, ABrokenBundleWarnsWithTheLoadError) {
    const ResTest::Release release = Install(GoodConfig);
    // Same length, so the package's copy is still the one chosen, but no bundle any more.
    const std::vector<uint8_t>& original = release.files.at(release.FileOf("text_style.u"));
    ResTest::WriteBytes(PackageBundles() / release.FileOf("text_style.u"),
                        std::vector<uint8_t>(original.size(), 0x5a));
    CollectHandedConfigs();
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize()));
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], StartsWith(FailedWarning));
    // The warning has to pass on the bundle layer's own error, which names the bundle, and not
    // just say that loading failed.
    EXPECT_THAT(warnings[0], HasSubstr("text_style.u")) << "the load error is missing";
    EXPECT_EQ(TextStyleLoader::LoadedConfig(), nullptr);
    EXPECT_TRUE(handed.empty());
}

TEST_F(TextStyleLoaderTest, GoodConfigurationIsHandedOverOnceAndStaysLoaded) {
    Install(GoodConfig);
    CollectHandedConfigs();
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize()));
    EXPECT_TRUE(Warnings().empty());
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], TextStyleLoader::LoadedConfig().get());
    ASSERT_EQ(handed[0]->styles.size(), 1u);
    EXPECT_EQ(handed[0]->styles[0].textId, 1001);
    EXPECT_EQ(handed[0]->styles[0].desc, "title");

    // Nothing releases it: cleaning up unused resources leaves it loaded, and a second start loads nothing.
    ResManager::CleanupUnused();
    Frame();
    ASSERT_NE(TextStyleLoader::LoadedConfig(), nullptr);
    EXPECT_EQ(TextStyleLoader::LoadedConfig()->styles.size(), 1u);
    // Taken before the second start, so that an equal number afterwards shows that no further
    // request was made.
    const size_t requests = Platform::Bundles::AssetBundles::LoadedAssetRequests().size();
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize()));
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(Platform::Bundles::AssetBundles::LoadedAssetRequests().size(), requests);

    // The runtime may arrive after the load: it gets the configuration at once.
    const Platform::UI::TextStyleConfig* late = nullptr;
    TextStyleLoader::SetConfigHandler([&](const auto& config) { late = &config; });
    EXPECT_EQ(late, TextStyleLoader::LoadedConfig().get());
}

TEST_F(TextStyleLoaderTest, ASecondStartWhileTheFirstStillLoadsDoesNothing) {
    Install(GoodConfig);
    CollectHandedConfigs();
    auto* runner = Platform::GameObject::Create("Runner")->AddComponent<Runner>();
    // Runs the first start on a component, so it advances only when the test lets a frame pass.
    const Platform::RoutineHandle first = runner->RunRoutine(TextStyleLoader::Initialize());
    ASSERT_TRUE(first.IsRunning());  // waits for its request
    // The second start must reach its end while the first is still waiting, and without handing
    // anything over.
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize(), 1));
    EXPECT_TRUE(handed.empty());
    // The limit of ten frames keeps a load that never ends from hanging the test; the check after
    // the loop then fails instead.
    for (int frame = 0; frame < 10 && first.IsRunning(); ++frame) {
        Frame();
    }
    EXPECT_FALSE(first.IsRunning());
    EXPECT_EQ(handed.size(), 1u);
    const auto requests = Platform::Bundles::AssetBundles::LoadedAssetRequests();
    const auto config = std::find_if(requests.begin(), requests.end(),
                                     [](const auto& request) { return request->Path() == ConfigPath; });
    ASSERT_NE(config, requests.end());
    // One reference shows that the second start did not take its own, and being resident is what
    // protects the configuration from CleanupUnused.
    EXPECT_EQ((*config)->RefCount(), 1);
    EXPECT_TRUE((*config)->IsResident());
}

// An exception from the handler is caught and logged. It must not break off the start, and the
// configuration stays available.
TEST_F(TextStyleLoaderTest, AFailingHandlerIsLoggedAndTheLoadStillEnds) {
    Install(GoodConfig);
    TextStyleLoader::SetConfigHandler([](const auto&) { throw std::runtime_error("style table broke"); });
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize()));
    EXPECT_EQ(log.Count(LogType::Exception, "style table broke"), 1u);
    EXPECT_NE(TextStyleLoader::LoadedConfig(), nullptr);
}

// Content that a load delivers but that is no text-style configuration.
struct BadContent {
    // Becomes part of the test's name, so it may hold only letters and digits and must be unique
    // in the list.
    const char* name;
    const char* content;
    // Appended directly to the asset path in the expected warning, which is why each reason begins
    // with a space.
    const char* reason;
};

class TextStyleContentTest : public TextStyleLoaderTest, public testing::WithParamInterface<BadContent> {};

TEST_P(TextStyleContentTest, IsRefusedWithTheReason) {
    Install(GetParam().content);
    CollectHandedConfigs();
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize()));
    // Compared as a whole, so a second warning or any extra text fails the case.
    EXPECT_EQ(Warnings(), std::vector<std::string>{FailedWarning + ConfigPath + GetParam().reason});
    EXPECT_EQ(TextStyleLoader::LoadedConfig(), nullptr);
    EXPECT_TRUE(handed.empty());
    // What is no configuration is not kept.
    for (const auto& request : Platform::Bundles::AssetBundles::LoadedAssetRequests()) {
        // The load itself succeeded, so the loader has to give the request back when it refuses
        // the content.
        EXPECT_NE(request->Path(), ConfigPath);
    }
}

// The cases below store pointers from c_str(), so this string has to outlive them; at namespace
// scope it lasts as long as the program.
const std::string NotAConfig = " is not a text-style configuration (no \"styles\" list)";

TEST_F(TextStyleLoaderTest, UnusableStylesAreSkippedWithAWarningEachAndTheRestLoad) {
    Install(R"({"styles": [{"textId": 1, "color": "red"}, null, 7, {"textId": 2, "outline": {"width": "x"}},
                           {"textId": 3, "color": [1, 0, 0, 1]}]})");
    CollectHandedConfigs();
    ASSERT_TRUE(RunToEnd(TextStyleLoader::Initialize()));
    const std::string prefix = std::string("[TextStyleLoader] ") + ConfigPath + ": ";
    // The warnings count positions in the original list. Entry 0 has a word for a colour, entry 1
    // is null and is skipped without a warning, entry 2 is a number and entry 3 has a bad outline
    // width. Only entry 4, with textId 3, is left.
    EXPECT_THAT(Warnings(),
                testing::ElementsAre(StartsWith(prefix + "styles[0].color: expected a colour"),
                                     StartsWith(prefix + "styles[2]: expected a style object"),
                                     StartsWith(prefix + "styles[3].outline.width: expected a number")));
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed[0]->styles.size(), 1u);
    EXPECT_EQ(handed[0]->styles[0].textId, 3);
}

// The first three contents fail in the JSON parser. The other four are valid JSON, even the bare
// 42, but have no list under "styles" at the top level, so they get the other reason.
INSTANTIATE_TEST_SUITE_P(
    TextStyleLoader, TextStyleContentTest,
    testing::Values(BadContent{"Truncated", R"({"styles": [{"textId": 1)", " is not JSON"},
                    BadContent{"Empty", "", " is not JSON"},
                    BadContent{"Binary", "\x89PNG\r\n\x1a\n", " is not JSON"},
                    BadContent{"NoStyles", R"({"style": []})", NotAConfig.c_str()},
                    BadContent{"StylesNotAList", R"({"styles": {"1": {}}})", NotAConfig.c_str()},
                    BadContent{"TopLevelList", R"([{"textId": 1}])", NotAConfig.c_str()},
                    BadContent{"JustANumber", "42", NotAConfig.c_str()}),
    [](const testing::TestParamInfo<BadContent>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
