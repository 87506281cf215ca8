// Shared pieces of the drawing tests: deterministic pictures, raw files, running the independent tools
// (Python's PNG reader, ImageMagick) and the fonts the tests read from the system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/color32.h"
#include "platform/render/bitmap.h"

namespace RenderFixtures {

inline const std::filesystem::path DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::filesystem::path WQY = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Debian's own tools, by path: a PATH may put something else first.
inline const std::string PYTHON = "/usr/bin/python3";
inline const std::string CONVERT = "/usr/bin/convert";
inline const std::string IDENTIFY = "/usr/bin/identify";

inline constexpr Platform::Color32 WHITE{255, 255, 255, 255};

// The most memory this process has held so far: a refused size must not show up here.
long PeakResidentKilobytes();

// Smooth gradients with a little noise, so both filtering and exact copies show; `opaque` false gives
// alpha that varies across the picture (with fully transparent and fully opaque parts).
Platform::Render::Bitmap Pattern(int width, int height, bool opaque, uint32_t seed = 1);
// A picture with few colours (for palette files).
Platform::Render::Bitmap FewColours(int width, int height);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteRaw(const std::filesystem::path& path, const Platform::Render::Bitmap& bitmap);
Platform::Render::Bitmap ReadRaw(const std::filesystem::path& path, int width, int height);

// CRC-32 as PNG chunks carry it.
uint32_t Crc32(const uint8_t* data, size_t size);
// A PNG chunk: length, type, body, CRC.
std::vector<uint8_t> PngChunk(const char* type, const std::vector<uint8_t>& body);

// Runs a program to its end; its output goes to `log`. Returns the exit code.
int RunTool(const std::vector<std::string>& args, const std::filesystem::path& log);
std::filesystem::path PngReference();

// The largest difference of any channel between two pictures of the same size; -1 when sizes differ.
int MaxDifference(const Platform::Render::Bitmap& a, const Platform::Render::Bitmap& b);
double MeanDifference(const Platform::Render::Bitmap& a, const Platform::Render::Bitmap& b);

}  // namespace RenderFixtures
