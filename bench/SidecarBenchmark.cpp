// Sidecar writing and photo hashing at library scale, on the real file system of $TMPDIR:
// 50,000 movie sidecars (each beside its own media folder) and a music manifest of 200,000
// tracks, each against a plain write of the same bytes; and the photo content hash against
// the system's sha256sum over the same 10 MiB files (the hash reads exactly that much of each).
#include "Sidecars/MusicManifest.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/TrackSidecar.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The process environment, passed to posix_spawnp below so sha256sum runs with the same
// environment as this process.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace korvessa;

constexpr int kMovieCount = 50'000;
constexpr int kTrackCount = 200'000;
constexpr int kPhotoCount = 16;

// A fresh temporary folder, removed with everything in it.
class ScratchFolder {
public:
    // mkdtemp rewrites the XXXXXX in the buffer in place, so the string holds the created folder's
    // real name afterwards.
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvessa-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ScratchFolder(ScratchFolder&&) = delete;
    ScratchFolder& operator=(ScratchFolder&&) = delete;
    // The error_code overload keeps the destructor from throwing if removal fails.
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    [[nodiscard]] const fs::path& path() const noexcept { return path_; }

private:
    fs::path path_;
};

Sidecar movie(int index) {
    Sidecar sidecar;
    sidecar.plexRatingKey = std::to_string(index);
    sidecar.plexGuid = "plex://movie/" + std::to_string(index);
    sidecar.type = "movie";
    sidecar.title = "Film " + std::to_string(index);
    sidecar.year = 1950 + index % 70;
    sidecar.summary = "A film about the number " + std::to_string(index) + ", told in three acts.";
    sidecar.rating = 7.5;
    sidecar.genres = {"Drama", "Crime"};
    sidecar.directors = {"Ann Director"};
    // The third cast entry has no role, so encoding also covers a missing optional.
    sidecar.cast = {{"Actor One", "Hero"}, {"Actor Two", "Villain"}, {"Actor Three", std::nullopt}};
    sidecar.mediaFiles = {"/data/movies/Film " + std::to_string(index) + "/Film.mkv"};
    sidecar.lockedFields = std::vector<std::string>{"title"};
    return sidecar;
}

std::string moviePath(const fs::path& root, int index) {
    // Each movie gets its own folder "Film N" under root, so a full pass creates 50,000 folders.
    // sidecarPath derives the sidecar's location from the media file path and the "machine"
    // argument.
    return Sidecar::sidecarPath((root / ("Film " + std::to_string(index)) / "Film.mkv").string(), "machine");
}

// The same bytes into the same place, without the atomic replace.
void plainWrite(const fs::path& file, const std::string& bytes) {
    // Each movie's folder does not exist yet in a fresh scratch folder, so it is created before
    // writing.
    fs::create_directories(file.parent_path());
    // The temporary stream is flushed and closed at the end of this statement. The write result is
    // not checked.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BM_WriteMovieSidecars(benchmark::State& state) {
    // emplace destroys the previous folder, with all its files, before making a new one. Timing is
    // paused around it, so neither cleanup nor creation is measured.
    std::optional<ScratchFolder> folder;  // made and removed outside the timed part
    for (auto _ : state) {
        state.PauseTiming();
        folder.emplace();
        state.ResumeTiming();
        // Timing covers building each Sidecar and its path as well as the write itself.
        for (int index = 0; index < kMovieCount; ++index) movie(index).write(moviePath(folder->path(), index));
    }
    state.SetItemsProcessed(state.iterations() * kMovieCount);
    state.SetLabel("items = sidecar files");
}

void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
    std::vector<std::string> texts;
    texts.reserve(kMovieCount);
    // Encoded bytes are prepared before timing, so the loop measures only directory creation and
    // the plain write. That gives a baseline against BM_WriteMovieSidecars.
    for (int index = 0; index < kMovieCount; ++index) texts.push_back(movie(index).encoded());
    std::optional<ScratchFolder> folder;
    for (auto _ : state) {
        state.PauseTiming();
        folder.emplace();
        state.ResumeTiming();
        for (int index = 0; index < kMovieCount; ++index) plainWrite(moviePath(folder->path(), index), texts[index]);
    }
    state.SetItemsProcessed(state.iterations() * kMovieCount);
    state.SetLabel("items = files");
}

MusicManifest manifestOfTracks() {
    MusicManifest manifest;
    // One track value is reused, with only guid, title and track number changing. trackNumber
    // cycles 1 to 20: index 0 gives 1, index 19 gives 20, index 20 gives 1.
    TrackSidecar track;
    track.type = "track";
    track.artist = "Artist";
    track.album = "Album";
    for (int index = 0; index < kTrackCount; ++index) {
        track.plexGuid = "plex://track/" + std::to_string(index);
        track.title = "Track " + std::to_string(index);
        track.trackNumber = index % 20 + 1;
        manifest.addTrack(track);
    }
    return manifest;
}

void BM_BuildAndWriteMusicManifest(benchmark::State& state) {
    const ScratchFolder folder;
    const fs::path file = MusicManifest::url(folder.path().string(), "machine");
    // Each iteration rebuilds the 200,000-track manifest and writes it over the same file, so
    // building is part of the measured time.
    for (auto _ : state) manifestOfTracks().write(file);
    state.SetItemsProcessed(state.iterations() * kTrackCount);
    state.SetLabel("items = tracks listed");
}

void BM_PlainWriteOfTheManifestBytes(benchmark::State& state) {
    const ScratchFolder folder;
    const fs::path file = MusicManifest::url(folder.path().string(), "machine");
    // The bytes are encoded once, outside the loop, so only the write is timed.
    const std::string bytes = manifestOfTracks().encoded();
    for (auto _ : state) plainWrite(file, bytes);
    state.SetItemsProcessed(state.iterations() * kTrackCount);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// Photos of exactly the hash limit, so both sides read the same bytes.
class PhotoFiles {
public:
    PhotoFiles() {
        // One buffer of exactly kContentHashLimit bytes is reused for every photo.
        std::vector<char> bytes(static_cast<std::size_t>(PhotoSidecar::kContentHashLimit));
        for (int photo = 0; photo < kPhotoCount; ++photo) {
            // The fill (i * 31 + photo) % 251 gives values from 0 to 250 and differs per photo:
            // byte 1 is 31 in photo 0 and 33 in photo 2.
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + photo) % 251);
            paths_.push_back((folder_.path() / ("photo-" + std::to_string(photo) + ".jpg")).string());
            std::ofstream(paths_.back(), std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    [[nodiscard]] const std::vector<std::string>& paths() const noexcept { return paths_; }
    // kPhotoCount files of kContentHashLimit bytes each; this is the total both hashing benchmarks
    // report per iteration.
    [[nodiscard]] static int64_t totalBytes() { return kPhotoCount * PhotoSidecar::kContentHashLimit; }

private:
    ScratchFolder folder_;
    std::vector<std::string> paths_;
};

void BM_PhotoContentHash(benchmark::State& state) {
    const PhotoFiles photos;
    for (auto _ : state) {
        for (const std::string& path : photos.paths()) {
            // The limit equals the file size, so each call hashes the whole file.
            benchmark::DoNotOptimize(PhotoSidecar::contentHashOfFile(path, PhotoSidecar::kContentHashLimit));
        }
    }
    state.SetBytesProcessed(state.iterations() * PhotoFiles::totalBytes());
}

// The same files through the system's sha256sum, its output thrown away.
void BM_Sha256sumProgram(benchmark::State& state) {
    const PhotoFiles photos;
    // A single sha256sum process per iteration receives all 16 paths, so process start-up is paid
    // once per pass rather than once per file.
    std::vector<std::string> arguments{"sha256sum"};
    arguments.insert(arguments.end(), photos.paths().begin(), photos.paths().end());
    std::vector<char*> argv;
    // These pointers stay valid because arguments is not resized after this point.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // posix_spawn requires argv to end with a null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output is opened on /dev/null, so its printed digests are discarded
    // instead of mixing with the benchmark report.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        // posix_spawnp looks the program up on PATH. If it cannot be started, the loop stops at
        // once instead of failing in every iteration.
        if (posix_spawnp(&child, "sha256sum", &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("sha256sum cannot be started");
            break;
        }
        int status = 0;
        // Waiting for the child inside the loop means each iteration's time includes the process
        // start, the hashing and the exit.
        waitpid(child, &status, 0);
        // A signal-terminated child or a nonzero exit status both mark the run as failed.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("sha256sum failed");
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(state.iterations() * PhotoFiles::totalBytes());
}

}  // namespace

// Each of these first two runs writes 50,000 files, so it is fixed at a single iteration. Real
// time is used because time spent waiting on the file system or a child process is not this
// thread's CPU time.
BENCHMARK(BM_WriteMovieSidecars)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BuildAndWriteMusicManifest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWriteOfTheManifestBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoContentHash)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256sumProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
