/*
 * Checks PhotoSidecar::contentHashOfFile against digests fixed in advance for known inputs.
 * writePatternFile writes files of a set size with a repeating byte pattern and a chosen final
 * byte. This lets two files match up to the hash limit and differ only after it. The tests cover a
 * tiny file, files larger than the limit, a file exactly at the limit, and missing and empty
 * files.
 */
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/SidecarError.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

// Expected digests computed independently (Python's hashlib over the same bytes).
namespace {

namespace fs = std::filesystem;
using korvessa::PhotoSidecar;
using korvessa::SidecarError;
using korvessa::testing::TemporaryDirectory;

// The size limit the tests pass to every hash call.
constexpr int64_t kLimit = PhotoSidecar::kContentHashLimit;

// Byte i of a generated photo is i % 251, so no run of the file repeats at a power of two.
void writePatternFile(const fs::path& file, uint64_t size, unsigned char lastByte) {
    std::ofstream out(file, std::ios::binary);
    // One 64 KiB buffer is refilled for each write. Short final chunks use only its first count
    // bytes.
    std::vector<char> chunk(1 << 16);
    for (uint64_t written = 0; written < size;) {
        const auto count = static_cast<std::size_t>(std::min<uint64_t>(chunk.size(), size - written));
        // The value comes from the absolute offset written + i, so the pattern runs on across
        // chunk borders.
        for (std::size_t i = 0; i < count; ++i) chunk[i] = static_cast<char>((written + i) % 251);
        // Only the file's last byte is replaced. Files made with different lastByte values differ
        // at that one position.
        if (written + count == size) chunk[count - 1] = static_cast<char>(lastByte);
        out.write(chunk.data(), static_cast<std::streamsize>(count));
        written += count;
    }
}

TEST(PhotoContentHash, CoversTheBytesAndTheBigEndianSize) {
    const TemporaryDirectory folder;
    // Streaming a string literal writes the four characters without a terminating NUL.
    std::ofstream(folder / "small.jpg", std::ios::binary) << "abcd";
    EXPECT_EQ(PhotoSidecar::contentHashOfFile((folder / "small.jpg").string(), kLimit),
              "0db6a277a7cef0b7c9aa22f5c843d21565e3783a2b9ebfe142f06e6010a97bf0");
}

TEST(PhotoContentHash, LargeFilesHashOnlyTheirFirstTenMebibytes) {
    const TemporaryDirectory folder;
    // This size is past twice the limit, so the final byte written by the helper lies outside the
    // hashed part.
    const uint64_t size = 20ULL * 1024 * 1024 + 3;
    writePatternFile(folder / "large.jpg", size, 0x01);
    writePatternFile(folder / "same-start.jpg", size, 0x02);  // differs only past the limit
    // The final byte is the pattern value for offset 10485759, the last index of a 10 MiB file.
    // That keeps this file byte-for-byte equal to the others' first 10 MiB.
    writePatternFile(folder / "limit.jpg", static_cast<uint64_t>(kLimit), 10485759 % 251);

    const std::string large = PhotoSidecar::contentHashOfFile((folder / "large.jpg").string(), kLimit);
    EXPECT_EQ(large, "72728fb8560984be0930b0934117b1b96040850ebf826996a303657015a72c1a");
    // The two large files differ only in their last byte, beyond the limit, so their hashes match.
    EXPECT_EQ(PhotoSidecar::contentHashOfFile((folder / "same-start.jpg").string(), kLimit), large);

    // This file is the first 10 MiB of the others, so it hashes apart only by its size.
    EXPECT_EQ(PhotoSidecar::contentHashOfFile((folder / "limit.jpg").string(), kLimit),
              "c9a408b8e1e4c1123d38968ecda916ca40a093cc1d048fd65e5bc6da2bae1699");
}

TEST(PhotoContentHash, FailuresAreReported) {
    // A missing file surfaces as the standard filesystem error, not as a SidecarError.
    const TemporaryDirectory folder;
    EXPECT_THROW((void)PhotoSidecar::contentHashOfFile((folder / "missing.jpg").string(), kLimit),
                 fs::filesystem_error);

    // A zero-byte file is rejected with couldNotReadFile and the message "Could not read file".
    std::ofstream(folder / "empty.jpg").close();
    try {
        (void)PhotoSidecar::contentHashOfFile((folder / "empty.jpg").string(), kLimit);
        FAIL();
    } catch (const SidecarError& error) {
        EXPECT_EQ(error.errorCase(), SidecarError::Case::couldNotReadFile);
        EXPECT_EQ(error.message(), "Could not read file");
    }
}

}  // namespace
