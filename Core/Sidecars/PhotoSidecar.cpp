/*
 * Builds a photo's snapshot from the server's photo plus a content hash passed in, and encodes it
 * to JSON and decodes it back. fileName and folderURL give where write stores it. withRatingKey
 * rebinds a snapshot to another rating key while keeping its hash. contentHashOfFile computes the
 * hash from the photo file on disk.
 */
#include "Sidecars/PhotoSidecar.h"

#include "Foundation/FileDescriptor.h"
#include "Foundation/Files.h"
#include "PlexAPI/PlexPhoto.h"
#include "Sidecars/MusicSnapshotFolder.h"
#include "Sidecars/SidecarError.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarPaths.h"
#include "Sidecars/SidecarValues.h"
#include "Sidecars/SidecarWriter.h"

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <memory>
#include <system_error>

namespace korvessa {

namespace fs = std::filesystem;

namespace {

// The last component of a path with "/" separators; trailing separators do not count.
std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // Trailing slashes are already stripped, so "/a/b/" gives "b" and "img.jpg" without a slash
    // comes back unchanged.
    const std::size_t slash = path.rfind('/');
    // A lone "/" survives the stripping and is returned whole.
    return std::string(slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1));
}

}  // namespace

// A photo without a GUID gets one from its rating key, so key "42" becomes "unknown-42".
// schemaVersion and exportedAt keep their defaults, kSchemaVersion and now.
PhotoSidecar::PhotoSidecar(const PlexAPI::PlexPhoto& photo, std::string hash)
    : plexGuid(photo.guid.value_or("unknown-" + photo.ratingKey)),
      contentHash(std::move(hash)),
      plexRatingKey(photo.ratingKey),
      title(photo.title),
      sortTitle(photo.titleSort),
      summary(photo.summary),
      captureTime(photo.originallyAvailableAt),
      tags(photo.tagNames()),
      autoTags(photo.autoTagNames()),
      userRating(photo.userRating),
      lockedFields(SidecarValues::lockedFields(photo.lockedFieldNames())) {
    // Only the first file path is kept. With none, filename comes from the literal "unknown",
    // whose last component is itself.
    const std::vector<std::string> paths = photo.filePaths();
    originalFilePath = paths.empty() ? std::string() : paths.front();
    filename = lastPathComponent(paths.empty() ? std::string_view("unknown") : std::string_view(originalFilePath));
}

PhotoSidecar PhotoSidecar::withRatingKey(const std::string& ratingKey,
                                         const std::optional<std::string>& newGuid) const {
    // The content hash and exportedAt are copied unchanged.
    PhotoSidecar copy = *this;
    copy.plexRatingKey = ratingKey;
    if (newGuid) copy.plexGuid = *newGuid;
    return copy;
}

std::string PhotoSidecar::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    json.text("plexGuid", plexGuid);
    json.text("contentHash", contentHash);
    json.text("plexRatingKey", plexRatingKey);
    json.text("originalFilePath", originalFilePath);
    json.text("filename", filename);
    json.text("title", title);
    json.text("sortTitle", sortTitle);
    json.text("summary", summary);
    json.text("captureTime", captureTime);
    json.texts("tags", tags);
    json.texts("autoTags", autoTags);
    json.number("userRating", userRating);
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

// Every field of the default sidecar is overwritten, so the stored schemaVersion and exportedAt
// replace the defaults. lockedFields keeps the difference between absent and empty.
PhotoSidecar PhotoSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    PhotoSidecar sidecar;
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.plexGuid = json.text("plexGuid");
    sidecar.contentHash = json.text("contentHash");
    sidecar.plexRatingKey = json.text("plexRatingKey");
    sidecar.originalFilePath = json.text("originalFilePath");
    sidecar.filename = json.text("filename");
    sidecar.title = json.optionalText("title");
    sidecar.sortTitle = json.optionalText("sortTitle");
    sidecar.summary = json.optionalText("summary");
    sidecar.captureTime = json.optionalText("captureTime");
    sidecar.tags = json.texts("tags");
    sidecar.autoTags = json.texts("autoTags");
    sidecar.userRating = json.optionalNumber("userRating");
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

PhotoSidecar PhotoSidecar::read(const fs::path& file) {
    return decode(readFile(file));
}

void PhotoSidecar::write(const fs::path& file) const {
    writeSidecarJSON(*this, file);
}

// The name depends on the GUID alone, so sidecars with equal GUIDs share one file.
std::string PhotoSidecar::fileName() const {
    return SidecarPaths::checkedFileName(musicFileStem(plexGuid) + ".korvesa.json");
}

fs::path PhotoSidecar::folderURL(const std::string& rootPath, const std::optional<std::string>& serverId) {
    return SidecarPaths::sidecarFolder(rootPath, serverId) / "photos";
}

namespace {

// errno is read while the exception is built, so this must follow the failing call directly.
[[noreturn]] void failOnPhoto(const char* what, const std::string& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Lets the unique_ptr free the digest context on every exit, throws included.
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};

}  // namespace

std::string PhotoSidecar::contentHashOfFile(const std::string& path, int64_t maxBytes) {
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) failOnPhoto("Cannot open", path);
    const off_t end = lseek(file.get(), 0, SEEK_END);
    if (end < 0) failOnPhoto("Cannot find the size of", path);
    if (lseek(file.get(), 0, SEEK_SET) < 0) failOnPhoto("Cannot rewind", path);
    const auto size = static_cast<uint64_t>(end);

    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }

    // A negative maxBytes counts as 0. With 10 MiB, a 25 MiB file reads 10 MiB and a 300-byte file
    // reads 300 bytes.
    uint64_t remaining = std::min<uint64_t>(size, static_cast<uint64_t>(std::max<int64_t>(maxBytes, 0)));
    uint64_t hashed = 0;
    // The buffer is at most 1 MiB and never larger than what will be read, so the 300-byte file
    // gets 300 bytes.
    std::vector<unsigned char> buffer(std::min<uint64_t>(remaining, 1U << 20U));
    while (remaining > 0) {
        const ssize_t count = ::read(file.get(), buffer.data(), std::min<uint64_t>(remaining, buffer.size()));
        if (count < 0) {
            if (errno == EINTR) continue;
            failOnPhoto("Cannot read", path);
        }
        if (count == 0) break;  // the file shrank since it was sized
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(count));
        remaining -= static_cast<uint64_t>(count);
        hashed += static_cast<uint64_t>(count);
    }
    // Reached for an empty file, a maxBytes of 0 or less, or a file emptied after sizing.
    if (hashed == 0) throw SidecarError(SidecarError::Case::couldNotReadFile, path);

    // The size from lseek, not the count hashed, is appended. A size of 258 gives 00 00 00 00 00
    // 00 01 02.
    std::array<unsigned char, 8> sizeBytes{};
    for (std::size_t index = 0; index < sizeBytes.size(); ++index) {
        sizeBytes[index] = static_cast<unsigned char>(size >> (8U * (7U - index)));
    }
    EVP_DigestUpdate(context.get(), sizeBytes.data(), sizeBytes.size());

    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
    // High nibble first, so 0xA5 becomes "a5".
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(static_cast<std::size_t>(length) * 2);
    for (unsigned int index = 0; index < length; ++index) {
        hex += kHexDigits[digest[index] >> 4U];
        hex += kHexDigits[digest[index] & 0x0FU];
    }
    return hex;
}

}  // namespace korvessa
