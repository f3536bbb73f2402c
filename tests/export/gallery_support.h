// Readers of gallery pages for the tests: the outer table's rows and cells,
// the image sources, onsgmls validation, and the mean colour of a JPEG.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/export/export_fixture.h"

extern "C" {
#include <jpeglib.h>
}

struct PageRow {
    std::vector<std::string> captions; // of filled cells, as written
    int empty = 0, spacers = 0;
};

inline int CountText(const std::string &s, const std::string &t)
{
    int n = 0;
    for (size_t at = 0; (at = s.find(t, at)) != std::string::npos; at += t.size()) n++;
    return n;
}

// Rows of the outermost table: frame tables nested in cells are skipped.
inline std::vector<PageRow> PageRows(const std::string &html)
{
    std::vector<PageRow> rows;
    int depth = 0;
    size_t cellStart = 0;
    for (size_t at = 0; (at = html.find('<', at)) != std::string::npos; at++) {
        size_t end = html.find('>', at);
        std::string tag = html.substr(at, end - at + 1);
        if (tag.rfind("<table", 0) == 0) depth++;
        if (tag == "</table>") depth--;
        if (depth != 1) continue;
        if (tag == "<tr>") rows.push_back(PageRow());
        if (tag.rfind("<td", 0) == 0) cellStart = end + 1;
        if (tag == "</td>" && !rows.empty()) {
            std::string cell = html.substr(cellStart, at - cellStart);
            const std::string font =
                "<font  size=\"3\" face=\"Gill Sans,Verdana,Helvetica,Arial\">";
            size_t caption = cell.find(font);
            if (cell.find("&nbsp;") != std::string::npos) {
                rows.back().spacers++;
            } else if (caption != std::string::npos) {
                size_t from = caption + font.size();
                rows.back().captions.push_back(
                    cell.substr(from, cell.find("</font>", from) - from));
            } else {
                rows.back().empty++;
            }
        }
    }
    return rows;
}

inline std::vector<std::string> Sources(const std::string &html)
{
    std::vector<std::string> out;
    for (size_t at = 0; (at = html.find("src=\"", at)) != std::string::npos; at += 5) {
        size_t from = at + 5;
        out.push_back(html.substr(from, html.find('"', from) - from));
    }
    return out;
}

inline std::string UrlDecode(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += (char)strtol(s.substr(i + 1, 2).c_str(), nullptr, 16);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The sources that name no file (relative to the page's folder).
inline std::vector<std::string> MissingSources(const std::string &html, const std::string &folder)
{
    std::vector<std::string> missing;
    for (const std::string &src : Sources(html))
        if (!std::filesystem::is_regular_file(folder + "/" + UrlDecode(src)))
            missing.push_back(src);
    return missing;
}

// onsgmls's complaints about the page ("" when it validates, or when the
// validator is not installed).
inline std::string Validate(const std::string &path)
{
    const char *catalog = "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc";
    if (!ToolPresent("/usr/bin/onsgmls") || !ToolPresent(catalog)) return "";
    int status = 0;
    std::string out =
        RunTool(std::string("/usr/bin/onsgmls -s -c ") + catalog + " '" + path + "' 2>&1", &status);
    return status == 0 && out.empty() ? "" : out;
}

// The samples of a plain PGM, without its header and comments.
inline std::vector<int> PgmSamples(const std::string &text)
{
    std::vector<int> values;
    size_t at = 0;
    int fields = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == '#') continue;
        char *p = (char *)line.c_str();
        while (*p) {
            while (*p == ' ') p++;
            if (!*p) break;
            if (fields++ == 0) { // "P2"
                while (*p && *p != ' ') p++;
                continue;
            }
            values.push_back((int)strtol(p, &p, 10));
        }
    }
    // Width, height and the largest value come first.
    return values.size() >= 3 ? std::vector<int>(values.begin() + 3, values.end()) : values;
}

// The mean of channel c (0 R, 1 G, 2 B) of a JPEG file; -1 when it does not decode.
inline double JpegMean(const std::string &path, int c)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return -1;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<unsigned char> row((size_t)cinfo.output_width * 3);
    double sum = 0;
    int64_t n = 0;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        for (size_t x = 0; x < cinfo.output_width; x++, n++) sum += row[3 * x + c];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    fclose(f);
    return n ? sum / (double)n : -1;
}
