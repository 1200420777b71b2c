/*
 * Seals text with AES-256-GCM into one buffer laid out as nonce, ciphertext and tag, and opens
 * such a buffer only when its tag checks out. seal and open each drive one EVP cipher context
 * through init, update and final, and any failed step returns absent at once; the deleter frees
 * the context on every return path. read and write wrap open and seal around file I/O and turn
 * caught exceptions into an absent result or false. keyFromText gives the 32-byte key both
 * directions need.
 */
#include "Foundation/SealedTokenFile.h"

#include "Foundation/Files.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <climits>
#include <exception>
#include <memory>
#include <system_error>

namespace korvessa::SealedTokenFile {

namespace fs = std::filesystem;

namespace {

// Lets CipherContext free the EVP context on every early return in seal and open.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Views the text's own bytes as unsigned char for the EVP calls; nothing is copied.
const unsigned char* bytesOf(std::string_view text) noexcept {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytesOf(std::string& text) noexcept {
    return reinterpret_cast<unsigned char*>(text.data());
}

// EVP lengths are int; a token never comes near the limit, but a file could.
constexpr std::size_t largestSealedText = static_cast<std::size_t>(INT_MAX) - minimumBoxLength;

}  // namespace

// A SHA-256 digest is exactly 32 bytes, so it fills Key completely, and the same text always gives
// the same key.
Key keyFromText(std::string_view text) {
    Key key{};
    SHA256(bytesOf(text), text.size(), key.data());
    return key;
}

std::optional<std::string> seal(std::string_view plaintext, const Key& key) {
    // This bound keeps the plaintext length, and the whole box, small enough for the int casts
    // below.
    if (plaintext.size() > largestSealedText) return std::nullopt;
    // For a 10-byte plaintext the box is 12 + 10 + 16 = 38 bytes, and the three pointers below
    // split it in place.
    std::string box(nonceLength + plaintext.size() + tagLength, '\0');
    unsigned char* nonce = bytesOf(box);
    unsigned char* ciphertext = nonce + nonceLength;
    unsigned char* tag = ciphertext + plaintext.size();
    // Each seal gets a fresh random nonce, written straight into the front of the box.
    if (RAND_bytes(nonce, static_cast<int>(nonceLength)) != 1) return std::nullopt;

    const CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    int length = 0;
    // Setup runs in two steps because the cipher must be chosen and the IV length set to 12 before
    // the key and nonce are given.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength), nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1) {
        return std::nullopt;
    }
    // Update is skipped for empty input; GCM is a stream mode, so any other output length than the
    // input's is treated as failure.
    if (!plaintext.empty() && (EVP_EncryptUpdate(context.get(), ciphertext, &length, bytesOf(plaintext),
                                                 static_cast<int>(plaintext.size())) != 1 ||
                               static_cast<std::size_t>(length) != plaintext.size())) {
        return std::nullopt;
    }
    // In GCM, Final writes no more bytes, so a nonzero length fails; the tag is then copied into
    // the last 16 bytes of the box.
    if (EVP_EncryptFinal_ex(context.get(), tag, &length) != 1 || length != 0 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagLength), tag) != 1) {
        return std::nullopt;
    }
    return box;
}

std::optional<std::string> open(std::string_view box, const Key& key) {
    // The length check runs first, so the subtraction cannot wrap; a 38-byte box passes and holds
    // 10 bytes of ciphertext.
    if (box.size() < minimumBoxLength || box.size() - minimumBoxLength > largestSealedText) return std::nullopt;
    const std::string_view nonce = box.substr(0, nonceLength);
    const std::string_view ciphertext = box.substr(nonceLength, box.size() - minimumBoxLength);
    // EVP wants a writable tag buffer even when it only reads it.
    std::string tag(box.substr(box.size() - tagLength));

    const CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    int length = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength), nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), bytesOf(nonce)) != 1) {
        return std::nullopt;
    }
    std::string plaintext(ciphertext.size(), '\0');
    if (!ciphertext.empty() && (EVP_DecryptUpdate(context.get(), bytesOf(plaintext), &length, bytesOf(ciphertext),
                                                  static_cast<int>(ciphertext.size())) != 1 ||
                                static_cast<std::size_t>(length) != ciphertext.size())) {
        return std::nullopt;
    }
    // The expected tag must be set before Final, which compares it against the tag computed over
    // the ciphertext.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagLength), tag.data()) != 1) {
        return std::nullopt;
    }
    // Final checks the tag: the plaintext is released only when the box is authentic.
    unsigned char rest[16];
    // rest only gives Final its output pointer; GCM writes no data there.
    if (EVP_DecryptFinal_ex(context.get(), rest, &length) != 1) return std::nullopt;
    return plaintext;
}

// Any exception from reading, such as a missing file, becomes absent; otherwise open decides.
std::optional<std::string> read(const fs::path& file, const Key& key) {
    std::string box;
    try {
        box = readFile(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return open(box, key);
}

bool write(const fs::path& file, std::string_view plaintext, const Key& key) {
    std::error_code ignored;
    // Errors here are ignored, so the outcome is decided by the sealing and writing below.
    fs::create_directories(file.parent_path(), ignored);
    // Sealing happens before any write, so a failed seal leaves an existing file untouched.
    const std::optional<std::string> box = seal(plaintext, key);
    if (!box) return false;
    try {
        // Owner read and write only, matching the 0600 mode the header promises.
        writeFileAtomically(file, *box, fs::perms::owner_read | fs::perms::owner_write);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace korvessa::SealedTokenFile
