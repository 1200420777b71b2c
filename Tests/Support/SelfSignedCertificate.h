#pragma once

#include <filesystem>

namespace korvessa::testing {

// A certificate that no CA vouches for, for "127.0.0.1" and "localhost", with its private
// key: what an https fake presents to show that the client refuses untrusted peers.
struct SelfSignedCertificate {
    std::filesystem::path certificateFile;  // PEM
    std::filesystem::path privateKeyFile;   // PEM

    // Makes a fresh key pair and certificate and writes both into `folder`.
    [[nodiscard]] static SelfSignedCertificate writeInto(const std::filesystem::path& folder);
};

}  // namespace korvessa::testing
