/*
 * Makes test pictures from fixed arithmetic, moves their bytes to and from files, builds PNG
 * chunks by hand, starts outside tools and measures how far two pictures differ. Pictures hold
 * four bytes a pixel, and the raw functions write those bytes with no header, so ReadRaw has to be
 * told the width and height. The generators keep no state between calls, so the same arguments
 * give the same picture.
 */
#include <sys/resource.h>
#include "platform/render/render_fixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "support/child_process.h"
#include "support/test_paths.h"

namespace RenderFixtures {

using Platform::Render::Bitmap;

Bitmap Pattern(int width, int height, bool opaque, uint32_t seed) {
    Bitmap b(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 4;
            const int noise = static_cast<int>(random() % 24);
            p[0] = static_cast<uint8_t>((x * 255) / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>((y * 255) / std::max(1, height - 1));
            p[2] = static_cast<uint8_t>(std::clamp(128 + noise - 12 + ((x + y) % 7) * 9, 0, 255));
            // The last pixel has x + 2y = width + 2 * height - 3, so a runs from 0 to 255 over the
            // picture; a 1 x 1 picture divides by 1 instead of 0.
            const int a = ((x + 2 * y) * 255) / std::max(1, width + 2 * height - 3);
            // Clamping makes the fully transparent and fully opaque parts: a up to 27 gives 0, and
            // a from 197 gives 255.
            p[3] = opaque ? 255 : static_cast<uint8_t>(std::clamp(a * 3 / 2 - 40, 0, 255));
        }
    }
    return b;
}

Bitmap FewColours(int width, int height) {
    static constexpr uint8_t COLOURS[5][4] = {
        {255, 0, 0, 255}, {0, 128, 255, 255}, {20, 200, 60, 128}, {0, 0, 0, 0}, {250, 250, 250, 255}};
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = COLOURS[(x / 3 + y / 2) % 5];
            std::copy(c, c + 4, b.Row(y) + static_cast<size_t>(x) * 4);
        }
    }
    return b;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteRaw(const std::filesystem::path& path, const Bitmap& bitmap) {
    WriteBytes(path, bitmap.rgba);
}

// The byte count is not compared with the given size here; MaxDifference compares the buffer sizes
// as well and answers -1 for a short file.
Bitmap ReadRaw(const std::filesystem::path& path, int width, int height) {
    Bitmap b;
    b.width = width;
    b.height = height;
    b.rgba = ReadBytes(path);
    return b;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // 0 - 1 wraps to all ones and 0 - 0 stays zero, so the polynomial is applied just when
            // the low bit is set, without a branch.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::vector<uint8_t> PngChunk(const char* type, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out;
    const uint32_t length = static_cast<uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(length >> shift));
    }
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    // The CRC covers type and body but not the four length bytes, hence the offset of 4.
    const uint32_t crc = Crc32(out.data() + 4, out.size() - 4);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(crc >> shift));
    }
    return out;
}

int RunTool(const std::vector<std::string>& args, const std::filesystem::path& log) {
    return TestSupport::ChildProcess::Run({.args = args, .env = {}, .outputFile = log},
                                          std::chrono::seconds(60));
}

std::filesystem::path PngReference() {
    return TestSupport::TestSourceDir() / "platform/render/png_reference.py";
}

int MaxDifference(const Bitmap& a, const Bitmap& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
        return -1;
    }
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        worst = std::max(worst, std::abs(int{a.rgba[i]} - int{b.rgba[i]}));
    }
    return worst;
}

double MeanDifference(const Bitmap& a, const Bitmap& b) {
    // 255 is the largest mean possible, so mismatched or empty pictures fail an upper limit on the
    // difference.
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) {
        return 255;
    }
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        sum += std::abs(int{a.rgba[i]} - int{b.rgba[i]});
    }
    return sum / static_cast<double>(a.rgba.size());
}

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this peak in kilobytes, and it does not fall when memory is freed.
    return usage.ru_maxrss;
}

}  // namespace RenderFixtures
