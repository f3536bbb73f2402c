/* elf_sections.cpp: a bounded parser of ELF section headers. */
#include "host/elf_sections.h"

#include <stdint.h>
#include <string.h>

#include <fstream>

namespace {

// Finds a section by name in an ELF image held in memory and copies its bytes out. ReadElfSection
// loads the whole file and passes it to FindElfSection, which reads the header fields, locates the
// table of names and then walks the section entries. Multi-byte numbers go through Reader, whose
// ok flag stays false once a read falls outside the file, so several reads can share one test.
// Fail returns false, so that a check can report and return in one statement.
struct Reader {
    const std::vector<unsigned char> &file;
    bool bigEndian;
    bool ok = true;

    uint64_t Read(uint64_t offset, int bytes)
    {
        // Comparing by subtraction keeps a huge offset from wrapping round, as offset + bytes
        // could.
        if (offset > file.size() || file.size() - offset < (uint64_t)bytes) {
            ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < bytes; i++) {
            // The bytes 01 02 give 0x0102 in big-endian order (shifts 8, 0) and 0x0201 in
            // little-endian order (shifts 0, 8).
            int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            value |= (uint64_t)file[offset + i] << shift;
        }
        return value;
    }
};

bool Fail(std::string *error, const std::string &why)
{
    if (error != nullptr) *error = why;
    return false;
}

} // namespace

bool FindElfSection(const std::vector<unsigned char> &file, const std::string &name,
                    std::vector<unsigned char> *bytes, std::string *error)
{
    bytes->clear();
    if (file.size() < 16 || memcmp(file.data(), "\177ELF", 4) != 0)
        return Fail(error, "not an ELF file");
    int elfClass = file[4];
    int encoding = file[5];
    if ((elfClass != 1 && elfClass != 2) || (encoding != 1 && encoding != 2))
        return Fail(error, "unknown ELF class or byte order");
    bool wide = elfClass == 2;
    Reader r{file, encoding == 2};
    uint64_t sectionTable = wide ? r.Read(0x28, 8) : r.Read(0x20, 4);
    uint64_t entrySize = wide ? r.Read(0x3A, 2) : r.Read(0x2E, 2);
    uint64_t count = wide ? r.Read(0x3C, 2) : r.Read(0x30, 2);
    uint64_t namesIndex = wide ? r.Read(0x3E, 2) : r.Read(0x32, 2);
    if (!r.ok || sectionTable == 0 || entrySize < (wide ? 64u : 40u))
        return Fail(error, "ELF file without a usable section table");
    if (count == 0 && r.ok) // more than 0xff00 sections: the count is in section 0
        count = wide ? r.Read(sectionTable + 0x20, 8) : r.Read(sectionTable + 0x14, 4);
    // 0xffff marks an index too large for the 16-bit header field; the real one is in the link
    // field of section 0.
    if (namesIndex == 0xffff) namesIndex = r.Read(sectionTable + (wide ? 0x2C : 0x18), 4);
    // Dividing bounds count without a product that could overflow: 1000 bytes left with 64-byte
    // entries allow at most 15. From here on i * entrySize stays inside the file for i below
    // count. entrySize is known not to be zero from the test above.
    if (!r.ok || sectionTable > file.size() || count > (file.size() - sectionTable) / entrySize ||
        namesIndex >= count)
        return Fail(error, "malformed ELF section table");

    auto sectionOffset = [&](uint64_t i) {
        return wide ? r.Read(sectionTable + i * entrySize + 0x18, 8)
                    : r.Read(sectionTable + i * entrySize + 0x10, 4);
    };
    auto sectionSize = [&](uint64_t i) {
        return wide ? r.Read(sectionTable + i * entrySize + 0x20, 8)
                    : r.Read(sectionTable + i * entrySize + 0x14, 4);
    };
    auto sectionType = [&](uint64_t i) { return r.Read(sectionTable + i * entrySize + 4, 4); };
    uint64_t namesOffset = sectionOffset(namesIndex);
    uint64_t namesSize = sectionSize(namesIndex);
    if (!r.ok || namesOffset > file.size() || file.size() - namesOffset < namesSize)
        return Fail(error, "malformed ELF section names");

    for (uint64_t i = 0; i < count; i++) {
        uint64_t nameOffset = r.Read(sectionTable + i * entrySize, 4);
        if (!r.ok) break;
        if (nameOffset >= namesSize) continue;
        const char *text = (const char *)file.data() + namesOffset + nameOffset;
        // A name need not end before the table does, so the length search stops at the table's
        // end.
        size_t room = namesSize - nameOffset;
        if (strnlen(text, room) != name.size() || memcmp(text, name.data(), name.size()) != 0)
            continue;
        uint64_t offset = sectionOffset(i);
        uint64_t size = sectionSize(i);
        // Tested before the range, since the size of such a section describes no bytes in the file
        // and could be reported wrongly as lying outside it.
        if (sectionType(i) == 8) // SHT_NOBITS: nothing stored in the file
            return Fail(error, "section " + name + " holds no data");
        if (!r.ok || offset > file.size() || file.size() - offset < size)
            return Fail(error, "section " + name + " lies outside the file");
        bytes->assign(file.begin() + (long)offset, file.begin() + (long)(offset + size));
        // The first section of that name wins; later ones are not looked at.
        return true;
    }
    if (!r.ok) return Fail(error, "malformed ELF section table");
    return Fail(error, "no section " + name);
}

bool ReadElfSection(const std::string &path, const std::string &name,
                    std::vector<unsigned char> *bytes, std::string *error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path);
    // Read in large blocks (a plug-in is tens of megabytes in a debug build); the size is
    // not asked for first, as a folder or a pipe has none that can be trusted.
    std::vector<unsigned char> file;
    const size_t block = (size_t)1 << 20;
    for (;;) {
        size_t have = file.size();
        file.resize(have + block);
        in.read((char *)file.data() + have, (std::streamsize)block);
        // The last block is usually short, so the buffer is cut back to what was really read.
        file.resize(have + (size_t)in.gcount());
        if (!in) break;
    }
    // The loop ends on a failed read of whatever cause; only reaching the end of the file counts
    // as success.
    if (in.bad() || !in.eof()) return Fail(error, "cannot read " + path);
    return FindElfSection(file, name, bytes, error);
}
