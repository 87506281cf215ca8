// `reelpack keygen`: makes the publisher's Ed25519 key pair for signing releases. The private key goes to
// FILE (PEM, readable by its owner only; an existing file is never replaced), its public half to FILE.pub
// as the line to list in the package's deploy.json under "release_public_keys".
#pragma once

#include <string>
#include <vector>

namespace Reelpack {

class KeyGenerator {
  public:
    KeyGenerator() = delete;

    static constexpr const char* Command = "keygen";

    // The arguments after "keygen"; returns the exit status.
    static int Run(const std::vector<std::string>& args);
    static const char* Usage();
};

}  // namespace Reelpack
