// The gallery page writer: the page's fixed text, rows and cells, the frame
// tables around each thumbnail, the frame images, and the HTML and URL
// escaping of names.
#include <cstdio>
#include <cstring>

#include "base/paths.h"
#include "base/text.h"
#include "export/gallery.h"

// Writes a gallery's HTML piece by piece through the buffered writer in GalleryPage.
// BeginGalleryPage prepares the image folder, opens the page and writes its head. The caller then
// opens a row whenever column is 1, takes a unique image name, writes the picture and adds the
// cell, which moves column and row on. EndGalleryPage fills the last row and commits or abandons
// the file. After a failed start the page's status turns all text output into nothing, so the
// steps between need no checks of their own.
static const char kCrLf[] = "\r\n";
static const char kCellStart[] = "<td align=\"center\" valign=\"top\" width=\"20%\">";

// ---- Text ----

void WritePageText(GalleryPage *page, const char *text)
{
    // Write errors gather in the buffered writer, not in page->status; EndGalleryPage picks them
    // up.
    if (page->status != kFileOk || !text) return;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++)
        BufferedPutByte(*p, &page->out);
}

void WriteDecimal(GalleryPage *page, int32_t n)
{
    char text[16];
    snprintf(text, sizeof text, "%d", (int)n);
    WritePageText(page, text);
}

void WriteQuotedDecimal(GalleryPage *page, int32_t n)
{
    WritePageText(page, "\"");
    WriteDecimal(page, n);
    WritePageText(page, "\"");
}

void WriteNumericEntity(GalleryPage *page, int32_t code)
{
    char text[16];
    // Pads to three digits; the brace with code 123 becomes "&#123;".
    snprintf(text, sizeof text, "&#%03d;", (int)code);
    WritePageText(page, text);
}

const char *Latin1EntityName(int32_t code)
{
    static const char *const kNames[96] = {
        "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
        "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
        "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
        "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
        "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
        "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
        "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
        "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
        "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
        "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
        "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
    // The table starts at code 160, so 233 reads entry 73, "eacute". Other codes give null and the
    // caller writes a number instead.
    return code >= 160 && code <= 255 ? kNames[code - 160] : nullptr;
}

static void WriteCharacter(GalleryPage *page, int32_t code)
{
    // Prefers the name, as in "&eacute;" for 233; a code beyond the table such as 8364 becomes
    // "&#8364;".
    if (const char *name = Latin1EntityName(code)) {
        WritePageText(page, "&");
        WritePageText(page, name);
        WritePageText(page, ";");
        return;
    }
    char text[16];
    snprintf(text, sizeof text, "&#%d;", (int)code);
    WritePageText(page, text);
}

// Writes one byte, read as Latin-1, so that it cannot be taken for markup. The four markup
// characters must be caught first, since the ranges below would let them through as they are.
void WriteHtmlChar(GalleryPage *page, unsigned char c)
{
    switch (c) {
    case 34: WritePageText(page, "&quot;"); return;
    case 38: WritePageText(page, "&amp;"); return;
    case 60: WritePageText(page, "&lt;"); return;
    case 62: WritePageText(page, "&gt;"); return;
    default: break;
    }
    // From 123 to 159 a number is written, from 160 on an entity name, and the remaining bytes go
    // out unchanged.
    if (c >= 123 && c <= 159) {
        WriteNumericEntity(page, c);
    } else if (c >= 160) {
        WriteCharacter(page, c);
    } else if (page->status == kFileOk) {
        BufferedPutByte(c, &page->out);
    }
}

// The code point of the UTF-8 sequence at p and its length, or length 0
// when the bytes there are not one well-formed sequence.
static int32_t DecodeUtf8(const unsigned char *p, int32_t *length)
{
    *length = 0;
    // The lead byte gives the length. 0xC0 and 0xC1 could only start overlong forms and get 0;
    // 0xF5 and above fall into the 3 branch and are turned away on the next line.
    int32_t n = p[0] >= 0xF0 && p[0] <= 0xF4 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
    if (p[0] >= 0xF5 || n == 0) return 0;
    // Drops the length bits: the mask is 0x1F for two bytes, 0x0F for three, 0x07 for four. For C3
    // A9 this leaves 3, and the loop makes 3 * 64 + 41 = 233.
    int32_t code = p[0] & (0x7F >> n);
    for (int32_t i = 1; i < n; i++) {
        // The terminating zero fails this test too, so a sequence cut off by the end of the text
        // is not read past it.
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    static const int32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and codes past Unicode's end. E0 80 80 decodes to 0,
    // below the 0x800 that three bytes must reach.
    if (code < kSmallest[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    *length = n;
    return code;
}

// Takes UTF-8 and falls back to Latin-1 byte by byte: C3 A9 and a lone E9 both come out as
// "&eacute;".
void WriteHtmlText(GalleryPage *page, const char *text)
{
    if (!text) return;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        int32_t length;
        int32_t code = *p >= 0x80 ? DecodeUtf8(p, &length) : 0;
        // DecodeUtf8 sets length only for bytes from 0x80 up, so the first test must come before
        // the second.
        if (*p >= 0x80 && length > 0) {
            WriteCharacter(page, code);
            p += length;
        } else {
            WriteHtmlChar(page, *p++);
        }
    }
}

// Escapes everything but ASCII letters and digits: a space becomes "%20", a dot "%2e". A slash is
// escaped as well, so pass a single name, not a path.
void WriteUrlText(GalleryPage *page, const char *text)
{
    if (!text) return;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        unsigned char c = *p;
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain) {
            if (page->status == kFileOk) BufferedPutByte(c, &page->out);
            continue;
        }
        char hex[4];
        snprintf(hex, sizeof hex, "%%%02x", c);
        WritePageText(page, hex);
    }
}

// ---- Images beside the page ----

void NoteGalleryImageFailure(GalleryPage *page, FileStatus status, const char *path)
{
    // Only the first picture failure is kept.
    if (status == kFileOk || page->imageStatus != kFileOk) return;
    page->imageStatus = status;
    // When the page itself has failed, its path stays the one to report.
    if (page->status == kFileOk) CopyText(page->failedPath.path, kPathMaxChars + 1, path);
}

bool GalleryImagePath(const GalleryPage *page, const char *name, PathRecord *out)
{
    char file[kPathMaxChars + 1];
    int n = snprintf(file, sizeof file, "%s.jpg", name);
    // A result as long as the buffer means the name was cut; it is refused rather than used
    // shortened.
    return n > 0 && n < (int)sizeof file &&
           JoinPathRecord(out, page->imageFolder.path, file, kPathMaxChars + 1);
}

FileStatus WriteEmbeddedFile(GalleryPage *page, const char *name, const unsigned char *bytes,
                             int32_t length)
{
    PathRecord path;
    if (!JoinPathRecord(&path, page->imageFolder.path, name, kPathMaxChars + 1))
        return kFileOpenFailed;
    PlatformFile file;
    FileStatus status = OpenPathRecord(&path, &file, kOpenForWrite);
    if (status != kFileOk) return status;
    // Goes in as the number of bytes to write and is compared afterwards, so a short write without
    // an error still counts as a failure.
    int64_t count = length;
    status = WriteBytes(file, &count, bytes);
    if (status == kFileOk && count != length) status = kFileWriteError;
    if (status != kFileOk) {
        // Discards the file, so that no partly written picture is committed.
        PlatformAbandon(&file);
        return status;
    }
    return CloseFile(&file);
}

FileStatus WriteFrameImages(GalleryPage *page)
{
    for (const GalleryFrameImage &image : kGalleryFrameImages) {
        FileStatus status = WriteEmbeddedFile(page, image.name, image.bytes, image.length);
        if (status != kFileOk) {
            // Built again only to name the file that failed.
            PathRecord path;
            JoinPathRecord(&path, page->imageFolder.path, image.name, kPathMaxChars + 1);
            CopyText(page->failedPath.path, kPathMaxChars + 1, path.path);
            return status;
        }
    }
    return kFileOk;
}

// Turns a caption into a file name without extension that is unique on this page. Call it once per
// picture and use the result for both the file and the cell, since a second call with the same
// caption gives another name.
void GalleryImageName(GalleryPage *page, const char *caption, char *out, int32_t capacity)
{
    char base[kPathMaxChars + 1];
    CopyText(base, sizeof base, caption ? caption : "");
    StripExtension(base);
    MakeFileNameSafe(base);
    // Captions with nothing usable left still need a name.
    if (!base[0]) CopyText(base, sizeof base, "image");
    // Names are compared as the file system will: byte for byte.
    auto taken = [page](const char *name) {
        for (const std::string &s : page->imageNames)
            if (s == name) return true;
        return false;
    };
    CopyText(out, capacity, base);
    // Numbers start at 2: three captions "sky" give "sky", "sky_2" and "sky_3".
    for (int32_t k = 2; taken(out); k++) snprintf(out, (size_t)capacity, "%s_%d", base, (int)k);
    page->imageNames.push_back(out);
}

// ---- Page structure ----

FileStatus BeginGalleryPage(GalleryPage *page, const PathRecord *pagePath, int32_t kind,
                            int32_t columns, const char *heading)
{
    page->column = page->row = 1;
    // Column counts outside 1 to kGalleryMaxColumns are pulled to the nearer end.
    page->columns = page->spacerColumns = columns < 1                    ? 1
                                          : columns > kGalleryMaxColumns ? kGalleryMaxColumns
                                                                         : columns;
    page->kind = kind;
    page->boldCaptions = 0;
    page->frameTables = 0;
    page->rowsStarted = 0;
    page->status = kFileOk;
    page->imageStatus = kFileOk;
    page->failedPath.path[0] = 0;
    page->imageNames.clear();
    // Marks the file as not open, because EndGalleryPage hands it to PlatformAbandon even when the
    // start failed earlier.
    page->file.fd = -1;
    page->file.output = 0;
    page->pagePath = *pagePath;
    InitBufferedWriter(&page->out, page->file);

    PathRecord folder;
    if (PathRecordFolder(pagePath, &folder) != kFileOk) folder.path[0] = 0;
    // The folder and the frame pictures come before the page is opened, so a failure there leaves
    // the page's file alone.
    FileStatus status = CreateSubfolder(&folder, kGalleryImageFolder, &page->imageFolder);
    if (status != kFileOk)
        JoinPathRecord(&page->failedPath, folder.path, kGalleryImageFolder, kPathMaxChars + 1);
    if (status == kFileOk) status = WriteFrameImages(page);
    if (status == kFileOk) {
        status = OpenPathRecord(pagePath, &page->file, kOpenForWrite);
        if (status != kFileOk) CopyText(page->failedPath.path, kPathMaxChars + 1, pagePath->path);
    }
    if (status != kFileOk) {
        page->status = status;
        return status;
    }
    page->failedPath.path[0] = 0;
    // Set up a second time, now that page->file is the open file.
    InitBufferedWriter(&page->out, page->file);

    WritePageText(page,
                  "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n\r\n");
    WritePageText(page, "<html>\r\n<head>\r\n");
    // The page declares Latin-1, which is why WriteHtmlText writes characters beyond ASCII as
    // entities and never as raw bytes.
    WritePageText(
        page, "<meta http-equiv=\"content-type\" content=\"text/html;charset=ISO-8859-1\">\r\n");
    WritePageText(page, "<meta name=\"generator\" content=\"Tarnwick Panorel 2\"><title>Panorel 2");
    WritePageText(page, kind == GalleryPresets ? " presets" : " memory dots");
    WritePageText(page, "</title>\r\n</head>\r\n\r\n");
    WritePageText(page, "<body bgcolor=\"#ffffff\">\r\n<p><br>\r\n\r\n");
    WritePageText(page, "<font size=\"4\" face=\"Gill Sans,Verdana,Helvetica,Arial,Geneva\"><b>"
                        "Panorel 2");
    // The heading is used for presets only; a null one writes nothing.
    if (kind == GalleryPresets) {
        WritePageText(page, " presets from ");
        WriteHtmlText(page, heading);
    } else {
        WritePageText(page, " memory dots ");
    }
    WritePageText(page, "<br>\r\n</b></font></p>");
    // This table stays open until EndGalleryPage closes it.
    WritePageText(page, "<table width=\"100%\" border=\"0\" cellspacing=\"12\" cellpadding=\"0\" "
                        "align=\"center\">");
    return kFileOk;
}

void StartGalleryRow(GalleryPage *page)
{
    WritePageText(page, "<tr>");
    // EndGalleryPage tells a page without cells by this count.
    page->rowsStarted++;
}

// Puts a row of blank cells under a finished one as spacing. It opens and closes its own row, so
// the row before must already be closed.
void FlushGalleryRow(GalleryPage *page)
{
    WritePageText(page, kCrLf);
    WritePageText(page, "<tr>");
    for (int32_t i = 0; i < page->spacerColumns; i++) {
        WritePageText(page, kCellStart);
        WritePageText(page, "<p>&nbsp;</p></td>");
    }
    WritePageText(page, "</tr>");
}

// After a cell: the next column, or a closed row when this one is full.
static void AdvanceGalleryColumn(GalleryPage *page)
{
    page->column++;
    // With 5 columns the fifth cell makes column 6, which closes the row and returns to 1. The
    // next row is not opened here; the caller does that when it has another cell.
    if (page->column > page->columns) {
        WritePageText(page, "</tr>");
        FlushGalleryRow(page);
        page->row++;
        page->column = 1;
    }
}

// <img src="web_images/NAME.EXT" alt="NAME.EXT" width="W" height="H" border="0">;
// the frame strips take an empty alt text.
static void WriteImageTag(GalleryPage *page, int32_t w, int32_t h, const char *name,
                          const char *extension, bool withAlt)
{
    WritePageText(page, "<img src=\"");
    WritePageText(page, kGalleryImageFolder);
    WritePageText(page, "/");
    // The same name is escaped twice in different ways: for a URL in src, for HTML text in alt.
    WriteUrlText(page, name);
    WritePageText(page, extension);
    WritePageText(page, "\" alt=\"");
    if (withAlt) {
        WriteHtmlText(page, name);
        WritePageText(page, extension);
    }
    WritePageText(page, "\" width=\"");
    WriteDecimal(page, w);
    WritePageText(page, "\" height=\"");
    WriteDecimal(page, h);
    WritePageText(page, "\" border=\"0\">");
}

static void WriteFrameTop(GalleryPage *page, int32_t w, int32_t h)
{
    char id[32];
    // Raised before use, so the first table is "Table_01" and each id on the page differs.
    snprintf(id, sizeof id, "Table_%02d", (int)++page->frameTables);
    WritePageText(page, "<table id=\"");
    WritePageText(page, id);
    WritePageText(page, "\" width=");
    // The side strips are 3 pixels wide each, so a picture 100 wide needs a table of 106.
    WriteQuotedDecimal(page, w + 6);
    WritePageText(page, " border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n<tr>\r\n"
                        "<td colspan=\"3\">");
    WriteImageTag(page, w + 6, 2, "top", ".gif", false);
    WritePageText(page, "</td>\r\n</tr>\r\n<tr>\r\n<td>");
    WriteImageTag(page, 3, h, "left", ".gif", false);
    // Leaves the middle cell open for the picture; WriteFrameBottom must follow to close it and
    // the table.
    WritePageText(page, "</td>\r\n<td>");
}

static void WriteFrameBottom(GalleryPage *page, int32_t w, int32_t h)
{
    WritePageText(page, "</td>\r\n<td>");
    WriteImageTag(page, 3, h, "right", ".gif", false);
    WritePageText(page, "</td>\r\n</tr>\r\n<tr>\r\n<td colspan=\"3\">");
    WriteImageTag(page, w + 6, 5, "bottom", ".gif", false);
    WritePageText(page, "</td>\r\n</tr>\r\n</table>\r\n");
}

void WriteGalleryCell(GalleryPage *page, const char *caption, const char *imageName, int32_t w,
                      int32_t h)
{
    char text[kPathMaxChars + 1];
    CopyText(text, sizeof text, caption ? caption : "");
    // The caption "sky.v2v" is shown as "sky".
    StripExtension(text);
    WritePageText(page, kCellStart);
    WritePageText(page, kCrLf);
    WriteFrameTop(page, w, h);
    WriteImageTag(page, w, h, imageName, ".jpg", true);
    WriteFrameBottom(page, w, h);
    WritePageText(page, "<div align=\"center\">\r\n");
    WritePageText(page, "<br><font  size=\"3\" face=\"Gill Sans,Verdana,Helvetica,Arial\">");
    if (page->boldCaptions) WritePageText(page, "<b>");
    WriteHtmlText(page, text);
    if (page->boldCaptions) WritePageText(page, "</b>");
    WritePageText(page, "</font></div></td>\r\n\r\n");
    // Comes last because it may close the row, after which nothing of this cell could be added.
    AdvanceGalleryColumn(page);
}

void WriteEmptyGalleryCell(GalleryPage *page)
{
    WritePageText(page, kCellStart);
    WritePageText(page, "<p></p>\r\n<div align=\"center\">\r\n"
                        "<p><font face=\"Hoefler Text,Times New Roman,Georgia,Times\"><b></b>"
                        "</font></p>\r\n</div>\r\n</td>\r\n\r\n");
    AdvanceGalleryColumn(page);
}

FileStatus EndGalleryPage(GalleryPage *page)
{
    // The start failed, so no page text exists and there is only the file to give up.
    if (page->status != kFileOk) {
        PlatformAbandon(&page->file);
        return page->status;
    }
    // A table needs a row: a gallery without cells shows one row of empty ones.
    bool empty = page->rowsStarted == 0;
    if (empty) StartGalleryRow(page);
    // Fills a row begun but not finished: 7 cells in 5 columns stop at row 2, column 3, and three
    // empty cells follow until the row number changes.
    if (page->column > 1 || empty) {
        int32_t row = page->row;
        while (page->row == row) WriteEmptyGalleryCell(page);
    }
    WritePageText(page, "</table><br>\r\n</body></html>");
    // Must come before the status is read, as the last buffered bytes may fail only now.
    FlushBufferedWriter(&page->out);
    if (page->out.status != kFileOk) page->status = page->out.status;
    if (page->status == kFileOk)
        page->status = CloseFile(&page->file);
    else
        PlatformAbandon(&page->file);
    // With no path noted so far, the page's own is named.
    if (page->status != kFileOk && !page->failedPath.path[0]) page->failedPath = page->pagePath;
    return page->status;
}

// Scales the longer side to exactly n, up as well as down, and the other in proportion: 4000 by
// 2000 with n 160 gives 160 by 80.
void FitSizeToMax(int32_t *width, int32_t *height, int32_t n)
{
    // Leaves unusable sizes untouched, which also keeps the divisions below from dividing by zero.
    if (n <= 0 || !width || !height || *width <= 0 || *height <= 0) return;
    // The products are formed in 64 bits, since side times n can pass 32. A thin side that rounds
    // down to 0, as 10 * 160 / 4000 does, is raised to 1 at the end.
    int64_t w = *width, h = *height;
    if (w >= h) {
        h = h * n / w;
        w = n;
    } else {
        w = w * n / h;
        h = n;
    }
    *width = (int32_t)(w < 1 ? 1 : w);
    *height = (int32_t)(h < 1 ? 1 : h);
}
