/* terminology.h: panorel's --set NAME=VALUE, resolved through the plug-in's AETE.
 *
 * NAME is a parameter name of the terminology or its four-character key. VALUE is read
 * by the parameter's type: a whole number for "long", a number for "doub", and for an
 * enumeration an entry's name, its four-character code, or its position in the
 * enumeration (1 for the first entry, as `panorel list` numbers them). Names match
 * ignoring case and surrounding spaces (and the symbol bytes some names end with);
 * the first of duplicate names wins.
 */
#pragma once

#include <string>

#include "host/host_procs.h"
#include "host/plugin_resources.h"

/* Case-insensitive comparison after trimming spaces (and trailing non-ASCII bytes
 * of the entry name). */
bool TermNameMatches(const std::string &entryName, const std::string &given);

/* The descriptor item for one NAME=VALUE; false with a message that lists what is
 * valid. */
bool ResolveSetting(const AeteInfo &aete, const std::string &assignment, DescriptorItem *item,
                    std::string *error);

/* The parameter of a name or key, or null. */
const AeteParameter *FindTermParameter(const AeteInfo &aete, const std::string &name);

/* "integer", "float", or the enumeration type's text. */
std::string TermTypeName(uint32_t type);
