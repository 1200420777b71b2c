/*
 * Reads photo sections. Albums come page by page from a section's "all" listing, and each album's
 * photos come from the key path the server gave for that album. getAllPhotos chains the two steps:
 * it gathers every album page first, then fetches the albums' photos one album at a time and in
 * order. Paths taken from server data pass through serverGivenPath so that each segment is
 * encoded. Absent metadata decodes to an empty list, except in getPhotoItem, which throws
 * itemNotFound.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

namespace korvessa::PlexAPI {

using namespace ClientFrame;

namespace {

// Number of albums getAllPhotos asks for in each page request.
constexpr int64_t kAlbumPageSize = 100;

// A path the server gave ("/library/metadata/701/children"), each segment percent-encoded so the
// path can lead nowhere but into the server's own paths.
std::string serverGivenPath(const std::string& path) {
    // A relative or empty path is refused as a connection failure rather than joined to the server
    // address.
    if (!path.starts_with('/')) throw APIError::serverConnectionFailed();
    std::string encoded;
    // "start <= size" lets a trailing slash produce an empty last segment: "/a/b" gives "/a" then
    // "/b", and "/a/" gives "/a" then "/", so the slash structure is kept.
    for (std::size_t start = 1; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        encoded += "/" + serverSegment(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return encoded;
}

}  // namespace

PhotoAlbumsPage Client::getPhotoAlbums(const PlexResource& server, const std::string& sectionKey,
                                       std::optional<int64_t> start, std::optional<int64_t> size) const {
    std::vector<QueryItem> query;
    // Paging parameters are sent only when given; with neither, the server picks the listing's
    // extent.
    if (size) query.push_back({"X-Plex-Container-Size", std::to_string(*size)});
    if (start) query.push_back({"X-Plex-Container-Start", std::to_string(*start)});
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/sections/" + serverSegment(sectionKey) + "/all", query, {200});
    PhotoAlbumsContainer::MediaContainer page = decodeAnswer<PhotoAlbumsContainer>(response.body).mediaContainer;
    PhotoAlbumsPage result{.albums = std::move(page.metadata).value_or(std::vector<PlexPhotoAlbum>{})};
    // total falls back to this page's own count, so totalReported is what tells a caller whether
    // total covers the whole section.
    result.totalReported = page.totalSize.has_value();
    result.total = page.totalSize.value_or(static_cast<int64_t>(result.albums.size()));
    return result;
}

std::vector<PlexPhoto> Client::getAlbumPhotos(const PlexResource& server, const PlexPhotoAlbum& album) const {
    const HttpResponse response = exchangeWithServer(server, "GET", serverGivenPath(album.key), {}, {200});
    return decodeAnswer<PhotosContainer>(response.body).mediaContainer.metadata.value_or(std::vector<PlexPhoto>{});
}

std::vector<PlexPhoto> Client::getAllPhotos(const PlexResource& server, const std::string& sectionKey) const {
    std::vector<PlexPhotoAlbum> albums;
    for (int64_t offset = 0;;) {
        PhotoAlbumsPage page = getPhotoAlbums(server, sectionKey, offset, kAlbumPageSize);
        const auto received = static_cast<int64_t>(page.albums.size());
        std::ranges::move(page.albums, std::back_inserter(albums));
        const int64_t next = offset + received;
        // Without a reported total only a short page shows the end of the section.
        const bool more = page.totalReported ? next < page.total : received >= kAlbumPageSize;
        // An empty page stops the loop even when the total promises more, so a server that
        // delivers fewer albums than it reports cannot keep it running.
        if (received == 0 || !more) break;
        offset = next;
    }
    std::vector<PlexPhoto> photos;
    // One request per album, in listing order; an exception from any album ends the whole call
    // with no photos returned.
    for (const PlexPhotoAlbum& album : albums)
        std::ranges::move(getAlbumPhotos(server, album), std::back_inserter(photos));
    return photos;
}

PlexPhoto Client::getPhotoItem(const PlexResource& server, const std::string& ratingKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/metadata/" + serverSegment(ratingKey), {}, {200});
    std::optional<std::vector<PlexPhoto>> photos = decodeAnswer<PhotosContainer>(response.body).mediaContainer.metadata;
    // Only the first photo of the answer is returned; an answer with none throws.
    if (!photos || photos->empty()) throw APIError::itemNotFound();
    return std::move(photos->front());
}

}  // namespace korvessa::PlexAPI
