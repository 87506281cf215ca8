/*
 * Gives each new font the next id from a process-wide counter starting at 1.
 */
#include "platform/render/font.h"

#include <atomic>

namespace Platform::Render {
namespace {

std::atomic<uint32_t> nextFontId{1};

}  // namespace

Font::Font(std::string name) : id_(nextFontId.fetch_add(1)), name_(std::move(name)) {}

}  // namespace Platform::Render
