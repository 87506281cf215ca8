// Bad input of the screen, end to end: a package whose bundles carry a corrupt PNG, a truncated JPG and
// a font that does not parse, and whose boot scene names them, a picture that is not there, a negative
// and a not-a-number size. Each is refused with a log line that names the asset or the object, and the
// program draws and runs its frames to the end.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/image_codec.h"
#include "platform/render/render_fixtures.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

using testing::HasSubstr;

// An ofstream creates no folders, so the parents are made first. Binary mode keeps the bytes
// exactly as given, and an existing file of that name is replaced.
void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The node carries no "children" key, so each one added below is a leaf of the scene tree.
nlohmann::json Node(const std::string& name, nlohmann::json components) {
    return {{"name", name}, {"components", std::move(components)}};
}

// The size is taken as JSON and not as two numbers, so that a caller can also pass something no
// float literal could express, such as the string "NaN".
nlohmann::json Rect(nlohmann::json size) {
    return {{"type", "Engine.RectTransform"}, {"fields", {{"sizeDelta", std::move(size)}}}};
}

// The sample's package, packed again with the bad assets among its content, its boot scene naming them.
void MakeBadPackage(const TestSupport::TempDir& dir) {
    // Content and package are copied into the temp folder first, so the packing and the scene edit
    // below change only the copies and the sample stays usable for other tests.
    const std::filesystem::path sample = TestSupport::SampleDir();
    std::filesystem::copy(sample / "content", dir / "content", std::filesystem::copy_options::recursive);
    std::filesystem::copy(sample / "package", dir / "package", std::filesystem::copy_options::recursive);
    std::vector<uint8_t> png = Platform::Render::ImageCodec::Encode(RenderFixtures::Pattern(16, 16, true),
                                                                    Platform::Render::ImageFormat::Png)
                                   .value;
    // In a PNG the signature and the IHDR chunk take the first 33 bytes and the IEND chunk the
    // last 12. Both stay intact here, so the file still looks like a PNG with a size, and only
    // decoding its body can fail.
    std::fill(png.begin() + 40, png.end() - 12, uint8_t{0x5A});  // a damaged image body
    Write(dir / "content" / "UI" / "Bad" / "corrupt.png", png);
    std::vector<uint8_t> jpg = Platform::Render::ImageCodec::Encode(RenderFixtures::Pattern(64, 64, true),
                                                                    Platform::Render::ImageFormat::Jpg)
                                   .value;
    // Half the stream keeps the JPG's opening bytes but loses its end, which is a different
    // failure from the overwritten body of the PNG.
    jpg.resize(jpg.size() / 2);
    Write(dir / "content" / "UI" / "Bad" / "truncated.jpg", jpg);
    Write(dir / "content" / "Fonts" / "Broken.ttf", std::vector<uint8_t>(4096, 0x42));
    // The packer has to accept the bad files and exit with 0: the test is about the running
    // program refusing them, so they must get into the bundles.
    const int packed = TestSupport::ChildProcess::Run(
        {.args = {REELPACK_BINARY, "--quiet", "--content", (dir / "content").string(), "--layout",
                  (sample / "layout.json").string(), "--out", (dir / "release").string(), "--res-version",
                  "100", "--app-version", "1.0.0", "--package", (dir / "package").string()},
         .outputFile = dir / "reelpack.txt"},
        std::chrono::seconds(60));
    ASSERT_EQ(packed, 0) << TestSupport::ReadFile(dir / "reelpack.txt");

    const std::filesystem::path scenePath = dir / "package" / "Scenes" / "Boot.json";
    nlohmann::json scene = nlohmann::json::parse(TestSupport::ReadFile(scenePath));
    // Follows the first child at each level: UIRoot, Layers, BootLayer, UILaunch. The expected log
    // lines spell out the same path, so a sample scene with another first child needs both
    // changed. It is a reference, so the nodes pushed below land in `scene` itself.
    nlohmann::json& launch = scene["objects"][0]["children"][0]["children"][0]["children"][0]["children"];
    const auto picture = [](const char* sprite) {
        return nlohmann::json{{"type", "Engine.UI.Image"}, {"fields", {{"sprite", sprite}}}};
    };
    launch.push_back(Node("BadPng", {Rect({40, 40}), picture("UI/Bad/corrupt.png")}));
    launch.push_back(Node("BadJpg", {Rect({40, 40}), picture("UI/Bad/truncated.jpg")}));
    // No file of this name was written above, so the sprite is absent from the bundles and not
    // merely undecodable.
    launch.push_back(Node("Missing", {Rect({40, 40}), picture("UI/Bad/none.png")}));
    launch.push_back(Node("BrokenFont", {Rect({300, 40}),
                                         {{"type", "Engine.UI.Text"},
                                          {"fields", {{"text", "Hello"}, {"font", "Fonts/Broken.ttf"}}}}}));
    launch.push_back(Node("Negative", {Rect({-50, 20}), {{"type", "Engine.UI.Image"}}}));
    // JSON has no literal for not-a-number, and the library would dump a NaN float as null, so the
    // value goes in as a string.
    launch.push_back(Node("NotANumber", {Rect({"NaN", 20}), {{"type", "Engine.UI.Image"}}}));
    // The temporary stream is closed at the end of this statement, so the scene is complete on
    // disk before the program starts.
    std::ofstream(scenePath) << scene.dump(1);
}

TEST(BadAssetsRunTest, EachBadAssetIsRefusedWithItsNameAndTheFramesGoOn) {
    TestSupport::TempDir dir;
    MakeBadPackage(dir);
    // The screenshot is asked for at 8, inside the 10 frames, so its file shows that drawing went
    // on after the bad assets were met.
    TestSupport::ChildProcess child({.args = {REELSHELL_BINARY, "--package", (dir / "package").string(),
                                              "--data", (dir / "data").string(), "--frames", "10",
                                              "--screenshot-at", "8:" + (dir / "shot.png").string()},
                                     .env = {"ASAN_OPTIONS=detect_leaks=0"},
                                     .outputFile = dir / "out.txt"});
    const std::optional<int> status = child.Wait(std::chrono::seconds(90));
    // Read after the wait, so that it holds what the program wrote up to its end.
    const std::string out = child.Output();
    EXPECT_EQ(status, 3) << out;  // no CDN answers: the game does not start, the run ends as it should
    const std::string launch = "UIRoot/Layers/BootLayer/UILaunch/";
    // Each entry is looked for anywhere in the output, so their order here does not matter. The
    // font line stops at its colon, which leaves the parser's reason open. Sizes are logged with
    // two decimals: -50 and 20 appear as (-50.00, 20.00).
    const std::vector<std::string> lines = {
        "Texture 'UI/Bad/corrupt.png' couldn't be decoded: the picture is truncated or corrupt",
        "Texture 'UI/Bad/truncated.jpg' couldn't be decoded: the picture is truncated or corrupt",
        "no Engine.Sprite named 'UI/Bad/corrupt.png' for '" + launch + "BadPng'",
        "Asset 'Assets/UI/Bad/none.png': not in the installed bundles",
        "no Engine.Sprite named 'UI/Bad/none.png' for '" + launch + "Missing'",
        "Font refused: Fonts/Broken.ttf: ",
        "Text '" + launch + "BrokenFont': no font named 'Fonts/Broken.ttf'; the default font is used",
        "RectTransform '" + launch + "Negative': the size (-50.00, 20.00) is negative",
        "RectTransform '" + launch + "NotANumber': sizeDelta (NaN, 20.00) is not a finite number",
    };
    for (const std::string& line : lines) {
        EXPECT_THAT(out, HasSubstr(line));
    }
    EXPECT_THAT(out, HasSubstr("reelshell: quit after 10 frames"));
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png")) << out;
}

}  // namespace
