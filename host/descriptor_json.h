/* descriptor_json.h: scripting descriptors saved as JSON (panorel's --record and --play).
 *
 * The file is one object with the array "descriptor" of items in order, each
 * {"key": "Zoky", "type": "enumerated", "enumType": "Zoty", "value": "Zo45"}; types
 * are "integer", "float", "unitFloat" (with "unit"), "boolean", "enumerated" (with
 * "enumType") and "text". Four-character codes are 4-character strings, or "0x" and 8
 * hex digits when a byte is not printable. Floats are written with 17 significant
 * digits, so a saved descriptor reads back bit for bit.
 */
#pragma once

#include <string>

#include "host/host_procs.h"

/* The most items a descriptor read from JSON may hold (the plug-in reads 45 keys). */
enum { kDescriptorMaxItems = 100000 };

std::string DescriptorToJson(const Descriptor &d);
/* False with a message naming the line, or the item and key, that is wrong. Linear in
 * the text's length; more than kDescriptorMaxItems items are refused. */
bool DescriptorFromJson(const std::string &text, Descriptor *d, std::string *error);

/* The code of a 4-character or "0x........" text; false when it is neither. */
bool ParseFourCC(const std::string &text, FourCC *code);
std::string FourCCJsonText(FourCC code);
