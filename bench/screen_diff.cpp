// Compares two folders of screenshots of the same run (PNG files of the same names), to show that a
// change to the drawing keeps the picture: for every file, the pixels whose colour differs by more
// than a tolerance (the largest of the three channel differences, in 0..255 levels), the largest
// difference and the mean one. Exits 1 when a file is missing, of another size, or has more
// differing pixels than allowed.
//   bench_screen_diff BEFORE_DIR AFTER_DIR [TOLERANCE=8] [ALLOWED_SHARE=0.005]
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

SDL_Surface* Load(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BEFORE_DIR AFTER_DIR [TOLERANCE] [ALLOWED_SHARE]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path before = argv[1], after = argv[2];
    const int tolerance = argc > 3 ? std::atoi(argv[3]) : 8;
    const double allowed = argc > 4 ? std::atof(argv[4]) : 0.005;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(before)) {
        if (entry.path().extension() == ".png") files.push_back(entry.path().filename());
    }
    std::sort(files.begin(), files.end());
    bool failed = files.empty();
    std::printf("%-28s %10s %8s %6s %8s\n", "file", "differing", "share", "max", "mean");
    for (const auto& name : files) {
        SDL_Surface* a = Load(before / name);
        SDL_Surface* b = Load(after / name);
        if (!a || !b || a->w != b->w || a->h != b->h) {
            std::printf("%-28s %s\n", name.string().c_str(),
                        !a || !b ? "missing or unreadable" : "sizes differ");
            failed = true;
        } else {
            long differing = 0;
            int largest = 0;
            double sum = 0;
            for (int y = 0; y < a->h; ++y) {
                const auto* ra =
                    reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
                const auto* rb =
                    reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
                for (int x = 0; x < a->w; ++x) {
                    int d = 0;
                    for (int shift : {0, 8, 16}) {
                        d = std::max(d, std::abs(static_cast<int>(ra[x] >> shift & 0xff) -
                                                 static_cast<int>(rb[x] >> shift & 0xff)));
                    }
                    largest = std::max(largest, d);
                    sum += d;
                    differing += d > tolerance ? 1 : 0;
                }
            }
            double pixels = static_cast<double>(a->w) * a->h;
            double share = static_cast<double>(differing) / pixels;
            std::printf("%-28s %10ld %7.3f%% %6d %8.3f\n", name.string().c_str(), differing, share * 100,
                        largest, sum / pixels);
            failed = failed || share > allowed;
        }
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
    std::printf("tolerance %d levels, at most %.2f%% of a picture's pixels beyond it: %s\n", tolerance,
                allowed * 100, failed ? "FAILED" : "kept");
    return failed ? 1 : 0;
}
