/*
 * Reads a music library from a server: albums of an artist, tracks of an album, and every track of
 * an artist. Each request goes through exchangeWithServer, which accepts only status 200, and its
 * JSON container is decoded, with absent metadata giving an empty list. getArtistAlbums combines
 * two listings, the artist's children and the section's album listing filtered by artist id, and
 * keeps the first copy of each ratingKey.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

#include <set>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

std::vector<PlexAlbum> Client::getAlbums(const PlexResource& server, const std::string& artistKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/metadata/" + serverSegment(artistKey) + "/children", {}, {200});
    return decodeAnswer<AlbumsContainer>(response.body).mediaContainer.metadata.value_or(std::vector<PlexAlbum>{});
}

std::vector<PlexAlbum> Client::getArtistAlbums(const PlexResource& server, const std::string& sectionKey,
                                               const std::string& artistKey) const {
    // A failure of either listing would leave albums out unnoticed, so both report their errors.
    std::vector<PlexAlbum> albums = getAlbums(server, artistKey);
    // Holds the ratingKeys of the artist's own children, so the section listing only appends
    // albums not seen yet; children {A, B} and section {B, C} give A, B, C in that order.
    std::set<std::string> listed;
    for (const PlexAlbum& album : albums) listed.insert(album.ratingKey);

    // Albums filed under another artist credit appear only in the section's album listing (type 9).
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/sections/" + serverSegment(sectionKey) + "/all",
                           {{"type", "9"}, {"artist.id", artistKey}}, {200});
    for (PlexAlbum& album :
         decodeAnswer<AlbumsContainer>(response.body).mediaContainer.metadata.value_or(std::vector<PlexAlbum>{})) {
        if (!listed.contains(album.ratingKey)) albums.push_back(std::move(album));
    }
    return albums;
}

std::vector<PlexTrack> Client::getTracks(const PlexResource& server, const std::string& albumKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/metadata/" + serverSegment(albumKey) + "/children", {}, {200});
    return decodeAnswer<TracksContainer>(response.body).mediaContainer.metadata.value_or(std::vector<PlexTrack>{});
}

std::vector<PlexTrack> Client::getAllTracks(const PlexResource& server, const std::string& artistKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/metadata/" + serverSegment(artistKey) + "/allLeaves", {}, {200});
    return decodeAnswer<TracksContainer>(response.body).mediaContainer.metadata.value_or(std::vector<PlexTrack>{});
}

}  // namespace korvessa::PlexAPI
