/* plugin_resources.h: the plug-in's property list (PIPL) and scripting terminology
 * (AETE), parsed from the bytes of its ".pipl" and ".aete" sections.
 *
 * Both are in the classic resource layouts with every integer little-endian as an x86
 * host reads them; four-character codes are 32-bit integers (first character in the
 * high byte). docs/host.md describes both layouts. The parsers check every length
 * against the bytes they have and fail with the offset where a record breaks off.
 */
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

std::string FourCCText(uint32_t code); /* "Zo45"; unprintable bytes as \xNN */

struct PiplProperty {
    uint32_t vendor = 0, key = 0;
    int32_t id = 0;
    std::vector<unsigned char> data;
};

struct PiplInfo {
    int16_t version = 0;
    std::vector<PiplProperty> properties;
    /* Decoded from the properties (empty or 0 when absent). */
    uint32_t kind = 0;
    std::string name, category, entryPoint;
    int32_t interfaceVersion = 0; /* major in the high half */
    uint32_t terminologyClass = 0, terminologyEvent = 0;
    int16_t terminologyId = 0;
    std::string terminologyScope;
    uint16_t modes = 0;
    std::vector<std::string> enableRules;
    int32_t filterCaseCount = 0;
};

bool ParsePipl(const std::vector<unsigned char> &bytes, PiplInfo *pipl, std::string *error);

struct AeteParameter {
    std::string name, description;
    uint32_t key = 0, type = 0;
    uint16_t flags = 0;
};

struct AeteEnumerator {
    std::string name, description;
    uint32_t code = 0;
};

struct AeteEnumeration {
    uint32_t type = 0;
    std::vector<AeteEnumerator> entries;
};

struct AeteEvent {
    std::string name, description, replyDescription, directDescription;
    uint32_t eventClass = 0, eventId = 0, replyType = 0, directType = 0;
    uint16_t replyFlags = 0, directFlags = 0;
    std::vector<AeteParameter> parameters;
};

struct AeteSuite {
    std::string name, description;
    uint32_t code = 0;
    int16_t level = 0, version = 0;
    std::vector<AeteEvent> events;
    std::vector<AeteEnumeration> enumerations;
};

struct AeteInfo {
    uint8_t majorVersion = 0, minorVersion = 0;
    int16_t language = 0, script = 0;
    std::vector<AeteSuite> suites;

    /* The enumeration of a type in any suite, or null. */
    const AeteEnumeration *Enumeration(uint32_t type) const;
    /* The parameters of the first event of the first suite (this plug-in has one). */
    const std::vector<AeteParameter> *Parameters() const;
};

bool ParseAete(const std::vector<unsigned char> &bytes, AeteInfo *aete, std::string *error);

/* Reads both sections of the plug-in file and parses them. */
bool ReadPluginResources(const std::string &pluginPath, PiplInfo *pipl, AeteInfo *aete,
                         std::string *error);
