// A main for the fuzz targets where libFuzzer is not linked in (the normal
// and sanitizer builds): runs the target once on every file named, or on
// every file of every folder named, so the suite replays the seed corpora
// and past findings. Prints how many inputs ran; exit 1 if none could be read.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p = argv[i];
        if (std::filesystem::is_directory(p)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.push_back(p);
        }
    }
    std::size_t ran = 0;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", f.string().c_str());
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes = text.str();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++ran;
    }
    std::printf("%zu inputs ran\n", ran);
    return ran ? 0 : 1;
}
