/*
 * Creates an Ed25519 key pair and stores it as two files. Run checks the arguments, generates the
 * key, hands its PEM text to WriteNew, and only then writes the public half through AtomicFile.
 * Because WriteNew refuses a path that exists, a run on an old key ends before the public file is
 * touched. WriteNew reports failure through `error` and Run catches exceptions; both give exit
 * status 1, while a bad command line gives 2.
 */
#include "key_generator.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "platform/crypto/ed25519_private_key.h"
#include "platform/device/atomic_file.h"

namespace Reelpack {
namespace {

// Creates `path` for its owner only, failing when it exists, and writes `text` into it.
bool WriteNew(const std::string& path, std::string_view text, std::string& error) {
    // O_EXCL makes the existence test and the creation one step, so nothing can create the file in
    // between.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno) +
                (errno == EEXIST ? " (an existing key is never replaced)" : "");
        return false;
    }
    size_t written = 0;
    // One write may take fewer bytes than asked for: if 50 of 120 are taken, the next call sends
    // the 70 from offset 50.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal arrived before any byte was taken, so the same range is sent again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // The message is built before close and unlink, which may change errno. Removing the
            // partial file lets a later run create it again.
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Success is reported only once the bytes are forced to disk, since the public key is
    // published on the strength of it.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

const char* KeyGenerator::Usage() {
    return "usage: reelpack keygen --out FILE\n"
           "Makes an Ed25519 key pair for signing releases (reelpack --sign FILE): the private key in FILE\n"
           "(PEM, mode 0600; an existing file is never replaced) and its public half in FILE.pub, the text\n"
           "to list in the package's deploy.json under \"release_public_keys\".\n";
}

int KeyGenerator::Run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    if (args.size() != 2 || args[0] != "--out" || args[1].empty()) {
        std::fprintf(stderr, "reelpack keygen: --out FILE is required, and nothing else\n%s", Usage());
        return 2;
    }
    const std::string& file = args[1];
    try {
        const Platform::Crypto::Ed25519PrivateKey key = Platform::Crypto::Ed25519PrivateKey::Generate();
        std::string error;
        if (!WriteNew(file, key.ToPem(), error)) {
            std::fprintf(stderr, "reelpack keygen: %s\n", error.c_str());
            return 1;
        }
        const std::string publicKey = key.PublicKey().ToText();
        Platform::AtomicFile::Write(file + ".pub", publicKey + "\n");
        std::printf("reelpack keygen: private key %s, public key %s.pub:\n%s\n", file.c_str(), file.c_str(),
                    publicKey.c_str());
        std::printf("list it in the package's deploy.json: \"release_public_keys\": [\"%s\"]\n",
                    publicKey.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reelpack keygen: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace Reelpack
