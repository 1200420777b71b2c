/*
 * Checks that encoding and decoding agree with known pairs, including empty input and bytes that
 * are zero or have the high bit set. It also checks that decoding rejects bad padding, stray
 * characters and padding placed before data.
 */
#include "Foundation/Base64.h"

#include <gtest/gtest.h>

namespace {

namespace Base64 = korvessa::Base64;

TEST(Base64, RoundTripsTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto& [plain, encoded] : vectors) {
        const std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Base64::encode(bytes), encoded);
        EXPECT_EQ(Base64::decode(encoded), bytes) << encoded;
    }
}

TEST(Base64, RefusesMalformedText) {
    // For each of these texts, decode gives a result that tests false instead of bytes.
    for (const char* text : {"Zg=", "Z===", "Zm9v!A==", "Zg=a", "=Zg="}) EXPECT_FALSE(Base64::decode(text)) << text;
}

}  // namespace
