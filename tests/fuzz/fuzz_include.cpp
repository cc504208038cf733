// Fuzz target: a scene with the files it includes. The input is the scene
// itself, then any number of files for it to include, each after a line
//   === scenes/NAME.json
// (NAME: letters, digits, - and _). They are written into a data folder of
// their own beside a copy of the game's scenes and levels, so includes,
// repeats over files, parameters and settings files read fuzzed files and
// real ones alike. A scene that loads is played a little as fuzz_scene
// plays it. Anything but a clean load error or a clean run is a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_game.h"
#include "support/temp_path.h"

using namespace tumble;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxInput = 1 << 16;
constexpr int kMaxPresses = 12;
constexpr std::size_t kMaxFiles = 8;
constexpr std::string_view kMarker = "=== scenes/";

// The game's scenes and levels, copied once a run; each input's files are
// added to its scenes/ and removed again after it.
struct DataFolder {
    fs::path dir = testsupport::uniqueTempPath("tumble-fuzz-include");
    DataFolder() {
        fs::create_directories(dir);
        for (const char* part : {"scenes", "levels"})
            fs::copy(fs::path(TUMBLE_SOURCE_DIR) / part, dir / part, fs::copy_options::recursive);
    }
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static DataFolder& get() {
        static DataFolder folder;
        return folder;
    }
};

bool fileName(std::string_view name) {
    if (name.size() < 6 || name.size() > 40 || !name.ends_with(".json")) return false;
    for (char c : name.substr(0, name.size() - 5))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// The input's own files, written where the game's do not stand; removed as it goes.
class InputFiles {
public:
    InputFiles(std::string_view input, std::string& scene) {
        std::size_t at = input.starts_with(kMarker) ? 0 : findMarker(input, 0);
        scene = std::string(input.substr(0, at));
        while (at != std::string_view::npos) {
            std::size_t nameStart = at + kMarker.size();
            std::size_t lineEnd = input.find('\n', nameStart);
            if (lineEnd == std::string_view::npos) break;
            std::size_t next = findMarker(input, lineEnd);
            std::string_view name = input.substr(nameStart, lineEnd - nameStart);
            std::string_view body = input.substr(lineEnd + 1, (next == std::string_view::npos ? input.size() : next) - lineEnd - 1);
            fs::path file = DataFolder::get().dir / "scenes" / std::string(name);
            if (written_.size() < kMaxFiles && fileName(name) && !fs::exists(file)) {
                std::ofstream(file, std::ios::binary).write(body.data(), static_cast<std::streamsize>(body.size()));
                written_.push_back(file);
            }
            at = next;
        }
    }
    ~InputFiles() {
        std::error_code ec;
        for (const fs::path& f : written_) fs::remove(f, ec);
    }

private:
    // The next marker at the start of a line after `from`.
    static std::size_t findMarker(std::string_view input, std::size_t from) {
        for (std::size_t at = input.find(kMarker, from); at != std::string_view::npos; at = input.find(kMarker, at + 1))
            if (at > 0 && input[at - 1] == '\n') return at;
        return std::string_view::npos;
    }
    std::vector<fs::path> written_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    std::string scene;
    InputFiles files(std::string_view(reinterpret_cast<const char*>(data), size), scene);
    // A loader of the input's own: what it read of one input's files it must not keep for the next.
    JsonSceneLoader loader(DataFolder::get().dir, fuzz::Game::get().registry);
    registerExpanders(loader);
    fuzz::World world(scene, &loader);
    std::string error;
    if (!world.scene().loadNow("fuzz", error)) return 0;
    fuzz::playAround(world, kMaxPresses);
    return 0;
}
