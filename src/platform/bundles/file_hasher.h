// The MD5 of a partial file, computed by the thread that writes it: the bytes already in the file (the
// prefix a resumed transfer keeps) are read back once, then every chunk is added as it is written, so no
// byte that arrives is ever read from the disk again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "platform/crypto/md5.h"

namespace Platform::Bundles {

class FileHasher {
  public:
    // Throws (CryptoException) when MD5 is not available.
    FileHasher() = default;

    // Adds the first `length` bytes of the open file `fd`. 0, or the errno of the read that failed; EIO
    // when the file is shorter than `length` or MD5 fails. Returns early (0) once `stop` is requested.
    int AddPrefix(int fd, int64_t length, std::stop_token stop = {});
    // 0, or EIO when MD5 fails.
    int Add(std::span<const uint8_t> bytes);
    // The digest of everything added; 0 or EIO as above.
    int Final(Crypto::Md5::Digest& digest);

    // The lower-case hexadecimal MD5 of a whole file; nothing when it cannot be read.
    static std::optional<std::string> Md5HexOf(const std::filesystem::path& path);

  private:
    Crypto::Md5 md5_;
};

}  // namespace Platform::Bundles
