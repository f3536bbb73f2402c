/* elf_sections.h: reading one named section out of an ELF file.
 *
 * The plug-in carries its PIPL and AETE as data in the sections ".pipl" and ".aete".
 * This reads the section headers itself (ELF32 or ELF64, either byte order) and checks
 * every offset and size against the file before it trusts it.
 */
#pragma once

#include <string>
#include <vector>

/* The bytes of section `name` of the ELF file at `path`. False with a reason in *error
 * when the file cannot be read, is not ELF, is malformed or has no such section. */
bool ReadElfSection(const std::string &path, const std::string &name,
                    std::vector<unsigned char> *bytes, std::string *error);

/* The same on an ELF image already in memory. */
bool FindElfSection(const std::vector<unsigned char> &file, const std::string &name,
                    std::vector<unsigned char> *bytes, std::string *error);
