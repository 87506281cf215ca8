/*
 * Encodes a picture to PNG in memory, then writes it to a temporary file and renames that over the
 * target. A failed step ends the chain with a reason and a message that starts with the path.
 */
#include "platform/render/png_presenter.h"

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace Platform::Render {

ImageResult<size_t> PngPresenter::Write(const Framebuffer& frame, const std::filesystem::path& path,
                                        int compressionLevel) {
    return Write(frame.ToBitmap(), path, compressionLevel);
}

ImageResult<size_t> PngPresenter::Write(const Bitmap& picture, const std::filesystem::path& path,
                                        int compressionLevel) {
    using Result = ImageResult<size_t>;
    const std::string name = path.string();
    // Encoding comes first, so a picture that cannot be encoded leaves no directory or temporary
    // file behind.
    ImageResult<std::vector<uint8_t>> encoded = PngCodec::Encode(picture, compressionLevel);
    if (!encoded) {
        return Result::Fail(encoded.failure, name + ": " + encoded.message);
    }
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return Result::Fail(ImageFailure::WriteFailed,
                                name + ": cannot create the directory: " + error.message());
        }
    }
    std::filesystem::path temporary = path;
    // The process id keeps two processes writing the same target out of each other's temporary
    // file.
    temporary += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(encoded.value.data()),
                  static_cast<std::streamsize>(encoded.value.size()));
        // Closing flushes the last buffered bytes, so the one check below covers a failed open,
        // write or flush.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return Result::Fail(ImageFailure::WriteFailed, name + ": cannot write the file");
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // A separate code, so the cleanup cannot overwrite the rename's error before it goes into
        // the message.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Result::Fail(ImageFailure::WriteFailed,
                            name + ": cannot replace the file: " + error.message());
    }
    return Result::Success(encoded.value.size());
}

}  // namespace Platform::Render
