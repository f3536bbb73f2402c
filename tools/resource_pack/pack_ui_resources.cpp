// pack_ui_resources: turns the dialogs' resources into data of the plug-in, at build
// time, so that the plug-in needs no image decoder.
//
//   pack_ui_resources OUTPUT.cpp OUTPUT.bin RESOURCE_FOLDER
//
// Every ID-NAME.png of RESOURCE_FOLDER becomes width x height 0xAARRGGBB words (little
// endian) in OUTPUT.bin, followed by dialogs.txt and tooltips.txt (each with a closing
// zero); OUTPUT.cpp holds the index and builds OUTPUT.bin in with .incbin.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

namespace {

bool ReadPng(const std::string &path, int32_t *width, int32_t *height, std::vector<uint32_t> *out)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA; // bytes B G R A: the little-endian word 0xAARRGGBB
    *width = (int32_t)image.width;
    *height = (int32_t)image.height;
    out->assign((size_t)image.width * image.height, 0);
    bool ok = png_image_finish_read(&image, nullptr, out->data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: pack_ui_resources OUTPUT.cpp OUTPUT.bin RESOURCE_FOLDER\n");
        return 2;
    }
    std::string folder = argv[3];
    std::vector<std::filesystem::path> pngs;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".png") pngs.push_back(e.path());
    std::sort(pngs.begin(), pngs.end());

    std::ofstream bin(argv[2], std::ios::binary | std::ios::trunc);
    std::ostringstream index;
    uint64_t offset = 0;
    int32_t count = 0;
    for (const auto &p : pngs) {
        int32_t id = atoi(p.stem().string().c_str()), w = 0, h = 0;
        std::vector<uint32_t> pixels;
        if (id <= 0 || !ReadPng(p.string(), &w, &h, &pixels)) {
            fprintf(stderr, "pack_ui_resources: cannot read %s\n", p.c_str());
            return 1;
        }
        for (uint32_t v : pixels) {
            unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8),
                                  (unsigned char)(v >> 16), (unsigned char)(v >> 24)};
            bin.write((const char *)b, 4);
        }
        index << "    {" << id << ", " << w << ", " << h << ", " << offset << "},\n";
        offset += (uint64_t)pixels.size() * 4;
        count++;
    }
    uint64_t texts[2];
    const char *names[2] = {"dialogs.txt", "tooltips.txt"};
    for (int i = 0; i < 2; i++) {
        std::string text = ReadText(folder + "/" + names[i]);
        texts[i] = offset;
        bin.write(text.data(), (std::streamsize)text.size());
        bin.put(0);
        offset += text.size() + 1;
    }
    bin.close();
    if (!bin) {
        fprintf(stderr, "pack_ui_resources: cannot write %s\n", argv[2]);
        return 1;
    }
    std::ofstream cpp(argv[1], std::ios::trunc);
    cpp << "// Written by tools/resource_pack/pack_ui_resources from resources/ui: do not edit.\n"
           "#include \"resources/ui_resource_index.h\"\n\n"
           "__asm__(\".section .rodata\\n\"\n"
           "        \".balign 16\\n\"\n"
           "        \".global gUiResourceBlob\\n\"\n"
           "        \".hidden gUiResourceBlob\\n\"\n"
           "        \"gUiResourceBlob:\\n\"\n"
           "        \".incbin \\\""
        << argv[2]
        << "\\\"\\n\"\n"
           "        \".previous\\n\");\n\n"
           "const UiBitmapEntry kUiBitmapEntries[] = {\n"
        << index.str() << "};\nconst int32_t kUiBitmapEntryCount = " << count
        << ";\nconst uint64_t kUiDialogsOffset = " << texts[0]
        << ";\nconst uint64_t kUiTooltipsOffset = " << texts[1] << ";\n";
    cpp.close();
    return cpp ? 0 : 1;
}
