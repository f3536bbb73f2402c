// px_compare: compares two folders of render-set pictures (NAME.px, written
// by tools/render_set and tools/render_set_preview) by their peak
// signal-to-noise ratio, so that a change meant to keep every picture close
// to the old one can be checked without asking for identical bytes.
//
// Usage: px_compare BASELINE-FOLDER NEW-FOLDER [MIN-PSNR-DB]
//   Every NAME.px of either folder is compared. Values are normalised to
//   0..1 by their depth (8-bit / 255, 16-bit / 32768, floats as they are)
//   and the PSNR is 10 log10(1 / mean squared difference) over every value
//   of the picture. Prints one line per picture that differs ("NAME PSNR
//   dB", "inf" for none), then a summary: how many are identical, how many
//   differ, the lowest PSNR and its picture. Exit status 1 when a picture
//   exists in one folder only, its shape differs, or its PSNR lies below
//   MIN-PSNR-DB (default 50); else 0.
#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0, channels = 0, depth = 0;
    std::vector<unsigned char> bytes;
};

bool ReadPicture(const std::string &path, Picture *p)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fscanf(f, "panorel-px %d %d %d %d", &p->width, &p->height, &p->channels,
                          &p->depth) == 4 &&
              std::fgetc(f) == '\n';
    int bytesPerValue = p->depth == 8 ? 1 : p->depth == 16 ? 2 : p->depth == 32 ? 4 : 0;
    size_t n = ok ? (size_t)p->width * p->height * p->channels * bytesPerValue : 0;
    p->bytes.resize(n);
    ok = ok && bytesPerValue > 0 && std::fread(p->bytes.data(), 1, n, f) == n;
    std::fclose(f);
    return ok;
}

double Value(const Picture &p, size_t i)
{
    if (p.depth == 8) return p.bytes[i] / 255.0;
    if (p.depth == 16) {
        uint16_t v;
        std::memcpy(&v, &p.bytes[2 * i], 2);
        return v / 32768.0;
    }
    float f;
    std::memcpy(&f, &p.bytes[4 * i], 4);
    return std::isfinite(f) ? f : 0.0;
}

// Infinity when the values are the same; -1 when the shapes differ.
double Psnr(const Picture &a, const Picture &b)
{
    if (a.width != b.width || a.height != b.height || a.channels != b.channels ||
        a.depth != b.depth)
        return -1.0;
    if (a.bytes == b.bytes) return INFINITY;
    size_t n = (size_t)a.width * a.height * a.channels;
    double sum = 0.0;
    for (size_t i = 0; i < n; i++) {
        double d = Value(a, i) - Value(b, i);
        sum += d * d;
    }
    double mse = sum / (double)(n ? n : 1);
    return mse > 0.0 ? 10.0 * std::log10(1.0 / mse) : INFINITY;
}

void ListPictures(const std::string &folder, std::set<std::string> *names)
{
    DIR *d = opendir(folder.c_str());
    if (!d) return;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 3 && n.compare(n.size() - 3, 3, ".px") == 0) names->insert(n);
    }
    closedir(d);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: px_compare BASELINE-FOLDER NEW-FOLDER [MIN-PSNR-DB]\n");
        return 2;
    }
    std::string base = argv[1], fresh = argv[2];
    double floor = argc > 3 ? std::atof(argv[3]) : 50.0;
    std::set<std::string> names;
    ListPictures(base, &names);
    ListPictures(fresh, &names);
    int identical = 0, differing = 0, failed = 0;
    double lowest = INFINITY;
    std::string lowestName;
    for (const std::string &n : names) {
        Picture a, b;
        bool haveA = ReadPicture(base + "/" + n, &a), haveB = ReadPicture(fresh + "/" + n, &b);
        if (!haveA || !haveB) {
            std::printf("%s only in one folder (or unreadable)\n", n.c_str());
            failed++;
            continue;
        }
        double psnr = Psnr(a, b);
        if (psnr < 0.0) {
            std::printf("%s shape differs\n", n.c_str());
            failed++;
            continue;
        }
        if (std::isinf(psnr)) {
            identical++;
            continue;
        }
        differing++;
        std::printf("%s %.2f dB%s\n", n.c_str(), psnr, psnr < floor ? "  BELOW" : "");
        if (psnr < floor) failed++;
        if (psnr < lowest) {
            lowest = psnr;
            lowestName = n;
        }
    }
    std::printf("identical: %d, differing: %d", identical, differing);
    if (differing) std::printf(", lowest %.2f dB (%s)", lowest, lowestName.c_str());
    std::printf(", below %.1f dB or missing: %d\n", floor, failed);
    return failed ? 1 : 0;
}
