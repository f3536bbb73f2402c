/* descriptor_json.cpp: a small JSON writer and a strict reader with line numbers. */
#include "host/descriptor_json.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "host/printable.h"

namespace {

/* A parsed value. An object's members are two parallel lists (names, values): a
 * vector of pairs would need the complete type inside its own definition. */
struct JsonValue {
    // Tells which of the fields below hold the value; the others keep their defaults. An object's
    // member i has its name in memberNames[i] and its value in memberValues[i], so both lists must
    // grow together.
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    // An "integer" item requires this, so 3.0 and 3e0 are refused there although they are whole
    // numbers.
    bool integral = false; /* written without "." or exponent */
    std::string text;
    std::vector<JsonValue> elements;
    std::vector<std::string> memberNames;
    std::vector<JsonValue> memberValues;
    // The line on which the value starts, kept so that checks made after parsing can still name a
    // place in the text.
    int line = 0;

    // Searches in file order and returns a pointer into memberValues, or null when the name is
    // absent. A value that is not an object has no names and so gives null too.
    const JsonValue *Member(const std::string &name) const
    {
        for (size_t i = 0; i < memberNames.size(); i++)
            if (memberNames[i] == name) return &memberValues[i];
        return nullptr;
    }
};

// A recursive descent reader: Value looks at one character and hands over to the method for that
// kind, and ArrayValue and ObjectValue call Value again for what they hold. Each method leaves
// "at" just past what it read. The text is held by reference and must outlive the parser.
struct Parser {
    const std::string &s;
    size_t at = 0;
    int line = 1;
    std::string error;
    int depth = 0;

    // Returns false so that callers can write "return Fail(...)". The first message is kept, since
    // it is the one nearest to the mistake.
    bool Fail(const std::string &why)
    {
        if (error.empty()) error = "line " + std::to_string(line) + ": " + why;
        return false;
    }
    // The one place where lines are counted. That is enough because StringValue refuses a raw
    // newline, so no newline is passed anywhere else.
    void Space()
    {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) {
            if (s[at] == '\n') line++;
            at++;
        }
    }
    bool Literal(const char *word)
    {
        size_t n = strlen(word);
        // compare stops at the end of the text, so a cut-off "tru" is a mismatch and not a read
        // past the end. Letters after the word, as in "truex", are left for the caller, which
        // expects a comma, a bracket or the end.
        if (s.compare(at, n, word) != 0) return Fail("unexpected text");
        at += n;
        return true;
    }
    // Expects "at" on the opening quote and leaves it after the closing one. Bytes from 128 up are
    // copied unchanged, as texts are plain 8-bit strings here.
    bool StringValue(std::string *out)
    {
        at++; /* opening quote */
        out->clear();
        while (true) {
            if (at >= s.size()) return Fail("unterminated string");
            // Taken as unsigned, or bytes from 128 up could be negative and be refused below as
            // control characters.
            unsigned char c = (unsigned char)s[at++];
            if (c == '"') return true;
            if (c == '\n' || c < 32) return Fail("control character in a string");
            if (c != '\\') {
                *out += (char)c;
                continue;
            }
            if (at >= s.size()) return Fail("unterminated string");
            char e = s[at++];
            switch (e) {
            case '"': *out += '"'; break;
            case '\\': *out += '\\'; break;
            case '/': *out += '/'; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'u': {
                // All four digits must be inside the text before the loop reads them without
                // further checks.
                if (at + 4 > s.size()) return Fail("bad \\u escape");
                unsigned value = 0;
                for (int i = 0; i < 4; i++) {
                    char h = s[at++];
                    value <<= 4;
                    if (h >= '0' && h <= '9')
                        value |= (unsigned)(h - '0');
                    else if (h >= 'a' && h <= 'f')
                        value |= (unsigned)(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F')
                        value |= (unsigned)(h - 'A' + 10);
                    else
                        return Fail("bad \\u escape");
                }
                if (value > 0xff) return Fail("\\u escape above 00FF (texts are 8-bit)");
                *out += (char)value;
                break;
            }
            default: return Fail("bad escape in a string");
            }
        }
    }
    // Scans the extent of the number first, then has strtod convert just that piece. The scan
    // decides whether the number counts as integral, which the converted double could no longer
    // tell.
    bool NumberValue(JsonValue *v)
    {
        size_t start = at;
        if (at < s.size() && s[at] == '-') at++;
        bool digits = false;
        while (at < s.size() && isdigit((unsigned char)s[at])) {
            at++;
            digits = true;
        }
        v->integral = true;
        if (at < s.size() && s[at] == '.') {
            v->integral = false;
            at++;
            while (at < s.size() && isdigit((unsigned char)s[at])) at++;
        }
        if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
            v->integral = false;
            at++;
            if (at < s.size() && (s[at] == '+' || s[at] == '-')) at++;
            while (at < s.size() && isdigit((unsigned char)s[at])) at++;
        }
        // Digits before the point are required, so "-" and "-.5" fail here.
        if (!digits) return Fail("bad number");
        std::string text = s.substr(start, at - start);
        char *end = nullptr;
        v->number = strtod(text.c_str(), &end);
        // strtod must use up the whole piece. For "1e" it stops before the "e", which has no
        // exponent digits, and the number is refused.
        if (end == nullptr || *end != 0) return Fail("bad number");
        v->kind = JsonValue::Number;
        return true;
    }
    bool Value(JsonValue *v)
    {
        Space();
        // Taken after Space, so it is the line of the value itself and not of the blank lines
        // before it.
        v->line = line;
        if (at >= s.size()) return Fail("unexpected end of file");
        // Bounds the recursion, so deeply nested text cannot exhaust the stack. An item's value in
        // a descriptor sits at depth 4: object, array, item, value.
        if (++depth > 32) return Fail("nested too deeply");
        bool ok;
        char c = s[at];
        if (c == '{')
            ok = ObjectValue(v);
        else if (c == '[')
            ok = ArrayValue(v);
        else if (c == '"') {
            v->kind = JsonValue::String;
            ok = StringValue(&v->text);
        } else if (c == 't' || c == 'f') {
            v->kind = JsonValue::Bool;
            v->boolean = c == 't';
            ok = Literal(c == 't' ? "true" : "false");
        } else if (c == 'n') {
            v->kind = JsonValue::Null;
            ok = Literal("null");
        } else if (c == '-' || isdigit((unsigned char)c))
            ok = NumberValue(v);
        else
            ok = Fail("unexpected character '" + PrintableText(std::string(1, c)) + "'");
        depth--;
        return ok;
    }
    bool ArrayValue(JsonValue *v)
    {
        v->kind = JsonValue::Array;
        at++;
        Space();
        if (at < s.size() && s[at] == ']') {
            at++;
            return true;
        }
        while (true) {
            // Tested before the next element is parsed: element 100000 is still read and one more
            // is refused. The limit holds for an array at any depth.
            if (v->elements.size() >= kDescriptorMaxItems)
                return Fail("more than " + std::to_string(kDescriptorMaxItems) + " items");
            JsonValue element;
            if (!Value(&element)) return false;
            v->elements.push_back(std::move(element));
            Space();
            // After a comma the loop goes back to Value, which does not accept "]", so a trailing
            // comma as in [1,] is an error.
            if (at < s.size() && s[at] == ',') {
                at++;
                continue;
            }
            if (at < s.size() && s[at] == ']') {
                at++;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }
    bool ObjectValue(JsonValue *v)
    {
        v->kind = JsonValue::Object;
        at++;
        Space();
        if (at < s.size() && s[at] == '}') {
            at++;
            return true;
        }
        // A hash set finds repeated names without comparing each name with all earlier ones. As
        // repeats are refused, Member's first match is the only one.
        std::unordered_set<std::string> names;
        while (true) {
            Space();
            if (at >= s.size() || s[at] != '"') return Fail("expected a member name");
            std::string name;
            if (!StringValue(&name)) return false;
            if (!names.insert(name).second) return Fail("member \"" + name + "\" given twice");
            Space();
            if (at >= s.size() || s[at] != ':') return Fail("expected ':'");
            at++;
            JsonValue member;
            if (!Value(&member)) return false;
            v->memberNames.push_back(name);
            v->memberValues.push_back(std::move(member));
            Space();
            if (at < s.size() && s[at] == ',') {
                at++;
                continue;
            }
            if (at < s.size() && s[at] == '}') {
                at++;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }
};

std::string Quote(const std::string &text)
{
    std::string out = "\"";
    // The loop variable must be unsigned: as a negative char, a byte from 128 up would pass the c
    // < 32 test and be written as an escape with too many digits.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 32 || c == 127) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\u%04X", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

// Tries 1 to 17 significant digits and keeps the first text that strtod turns back into the same
// double; 17 digits suffice for any finite double.
std::string NumberText(double v)
{
    // JSON has no number for NaN or the infinities, so they are written as strings, which
    // ItemFromJson accepts as the value of a float or unitFloat.
    if (isnan(v)) return "\"NaN\"";
    if (isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    char text[40];
    snprintf(text, sizeof text, "%.17g", v);
    /* The shortest form that reads back exactly, kept as a float ("90.0"). */
    for (int digits = 1; digits <= 17; digits++) {
        char shorter[40];
        snprintf(shorter, sizeof shorter, "%.*g", digits, v);
        if (strtod(shorter, nullptr) == v) {
            /* Plain digits rather than an exponent for ordinary magnitudes. */
            int exponent = v != 0 ? (int)floor(log10(fabs(v))) : 0;
            // %g switches to an exponent when the digits are too few for the magnitude. 1200 reads
            // back from 2 digits as "1.2e+03"; its exponent is 3, so digits becomes 4 and the text
            // "1200". From 1e17 on, the exponent form stays.
            if (exponent >= digits && exponent < 17) digits = exponent + 1;
            snprintf(text, sizeof text, "%.*g", digits, v);
            break;
        }
    }
    std::string out = text;
    // A whole number such as "1200" becomes "1200.0"; texts with a point or an exponent are left
    // alone.
    if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
    return out;
}

// Null marks a type without a JSON name, which DescriptorToJson tests for. A new type needs its
// name here, a case in DescriptorToJson and a branch in ItemFromJson.
const char *TypeName(FourCC type)
{
    switch (type) {
    case kDescTypeInteger: return "integer";
    case kDescTypeFloat: return "float";
    case kDescTypeUnitFloat: return "unitFloat";
    case kDescTypeBoolean: return "boolean";
    case kDescTypeEnumerated: return "enumerated";
    case kDescTypeText: return "text";
    default: return nullptr;
    }
}

// Turns one parsed element into an item, checking members before it uses them. On failure *item
// may be partly filled and must not be used.
bool ItemFromJson(const JsonValue &v, size_t index, DescriptorItem *item, std::string *error)
{
    std::string where =
        "item " + std::to_string(index + 1) + " (line " + std::to_string(v.line) + ")";
    // Captures "where" by reference, so messages after the key has been read name the key as well
    // as the item and line.
    auto fail = [&](const std::string &why) {
        *error = where + ": " + why;
        return false;
    };
    if (v.kind != JsonValue::Object) return fail("is not an object");
    const JsonValue *key = v.Member("key");
    if (key == nullptr || key->kind != JsonValue::String || !ParseFourCC(key->text, &item->key))
        return fail("\"key\" must be a four-character code");
    where += ", key \"" + key->text + "\"";
    const JsonValue *type = v.Member("type");
    const JsonValue *value = v.Member("value");
    if (type == nullptr || type->kind != JsonValue::String) return fail("\"type\" is missing");
    if (value == nullptr) return fail("\"value\" is missing");
    // Refuses misspelt members instead of ignoring them. "enumType" and "unit" pass here for every
    // type, but are read only by the types that need them.
    for (const std::string &m : v.memberNames)
        if (m != "key" && m != "type" && m != "value" && m != "enumType" && m != "unit")
            return fail("unknown member \"" + m + "\"");
    const std::string &t = type->text;
    auto number = [&](double *out) {
        if (value->kind == JsonValue::Number) {
            *out = value->number;
            return true;
        }
        if (value->kind == JsonValue::String && value->text == "NaN")
            *out = NAN;
        else if (value->kind == JsonValue::String && value->text == "Infinity")
            *out = INFINITY;
        else if (value->kind == JsonValue::String && value->text == "-Infinity")
            *out = -INFINITY;
        else
            return false;
        return true;
    };
    if (t == "integer") {
        item->type = kDescTypeInteger;
        // The range test comes before the cast, since converting a double outside int32_t is
        // undefined. 2147483647 passes and 2147483648 is refused; a double holds all 32-bit
        // integers exactly.
        if (value->kind != JsonValue::Number || !value->integral || value->number < -2147483648.0 ||
            value->number > 2147483647.0)
            return fail("an integer value must be a whole number in 32 bits");
        item->integer = (int32_t)value->number;
    } else if (t == "float" || t == "unitFloat") {
        item->type = t == "float" ? kDescTypeFloat : kDescTypeUnitFloat;
        if (!number(&item->number)) return fail("a float value must be a number");
        if (t == "unitFloat") {
            const JsonValue *unit = v.Member("unit");
            if (unit == nullptr || unit->kind != JsonValue::String ||
                !ParseFourCC(unit->text, &item->unit))
                return fail("\"unit\" must be a four-character code");
        }
    } else if (t == "boolean") {
        item->type = kDescTypeBoolean;
        if (value->kind != JsonValue::Bool) return fail("a boolean value must be true or false");
        item->boolean = value->boolean;
    } else if (t == "enumerated") {
        item->type = kDescTypeEnumerated;
        const JsonValue *enumType = v.Member("enumType");
        if (enumType == nullptr || enumType->kind != JsonValue::String ||
            !ParseFourCC(enumType->text, &item->enumType))
            return fail("\"enumType\" must be a four-character code");
        if (value->kind != JsonValue::String || !ParseFourCC(value->text, &item->enumValue))
            return fail("an enumerated value must be a four-character code");
    } else if (t == "text") {
        item->type = kDescTypeText;
        if (value->kind != JsonValue::String) return fail("a text value must be a string");
        item->text = value->text;
    } else {
        return fail("unknown type \"" + t + "\"");
    }
    return true;
}

} // namespace

bool ParseFourCC(const std::string &text, FourCC *code)
{
    // Length decides the form, so "0x12" is a code of four characters and not a hex number. *code
    // is left untouched when false is returned.
    if (text.size() == 4) {
        *code = PR_FOURCC(text[0], text[1], text[2], text[3]);
        return true;
    }
    if (text.size() == 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        char *end = nullptr;
        unsigned long value = strtoul(text.c_str() + 2, &end, 16);
        // The digits must run to the end of the text. strtoul itself would accept a leading sign
        // or space, so these are looked for separately.
        if (end != nullptr && *end == 0 && text.find_first_of("+- ") == std::string::npos) {
            *code = (FourCC)value;
            return true;
        }
    }
    return false;
}

// Goes from the high byte down: 0x5A6F6B79 gives "Zoky". A single byte outside 32 to 126 turns the
// whole code into hex, so 1 gives "0x00000001". The result is thus 4 or 10 characters long, the
// two lengths ParseFourCC tells apart.
std::string FourCCJsonText(FourCC code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char c = (unsigned char)(code >> shift);
        if (c < 32 || c > 126) {
            char hex[16];
            snprintf(hex, sizeof hex, "0x%08X", code);
            return hex;
        }
        text += (char)c;
    }
    return text;
}

std::string DescriptorToJson(const Descriptor &d)
{
    std::string out = "{\n  \"descriptor\": [";
    for (size_t i = 0; i < d.items.size(); i++) {
        const DescriptorItem &item = d.items[i];
        const char *type = TypeName(item.type);
        out += i == 0 ? "\n    " : ",\n    ";
        out += "{\"key\": " + Quote(FourCCJsonText(item.key));
        // Such an item is for the eye only: ItemFromJson knows six type names and refuses others.
        if (type == nullptr) { /* never produced by our procs; kept visible */
            out += ", \"type\": " + Quote(FourCCJsonText(item.type)) + ", \"value\": null}";
            continue;
        }
        out += std::string(", \"type\": \"") + type + "\"";
        switch (item.type) {
        case kDescTypeInteger: out += ", \"value\": " + std::to_string(item.integer); break;
        case kDescTypeFloat: out += ", \"value\": " + NumberText(item.number); break;
        case kDescTypeUnitFloat:
            out += ", \"unit\": " + Quote(FourCCJsonText(item.unit)) +
                   ", \"value\": " + NumberText(item.number);
            break;
        case kDescTypeBoolean:
            out += item.boolean ? ", \"value\": true" : ", \"value\": false";
            break;
        case kDescTypeEnumerated:
            out += ", \"enumType\": " + Quote(FourCCJsonText(item.enumType)) +
                   ", \"value\": " + Quote(FourCCJsonText(item.enumValue));
            break;
        case kDescTypeText: out += ", \"value\": " + Quote(item.text); break;
        }
        out += "}";
    }
    out += d.items.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Parses the whole text before looking at items, so a syntax error near the end is reported ahead
// of a wrong item near the start. *d is emptied first and, on failure, may hold the items before
// the bad one.
bool DescriptorFromJson(const std::string &text, Descriptor *d, std::string *error)
{
    d->items.clear();
    // The values follow the order of Parser's fields: text, position, line, error, depth.
    Parser parser{text, 0, 1, std::string(), 0};
    JsonValue root;
    if (!parser.Value(&root)) {
        *error = parser.error;
        return false;
    }
    // Skips the newline that DescriptorToJson puts at the end, so that only real text counts as
    // left over.
    parser.Space();
    if (parser.at != text.size()) {
        *error = "line " + std::to_string(parser.line) + ": text after the end of the descriptor";
        return false;
    }
    const JsonValue *items = root.kind == JsonValue::Object ? root.Member("descriptor") : nullptr;
    if (items == nullptr || items->kind != JsonValue::Array) {
        *error = "line " + std::to_string(root.line) +
                 ": expected an object with the array \"descriptor\"";
        return false;
    }
    // Compares codes and not their spelling, so two ways of writing the same code still count as
    // one key.
    std::unordered_set<FourCC> keys;
    for (size_t i = 0; i < items->elements.size(); i++) {
        DescriptorItem item;
        if (!ItemFromJson(items->elements[i], i, &item, error)) return false;
        if (!keys.insert(item.key).second) {
            *error = "item " + std::to_string(i + 1) + " (line " +
                     std::to_string(items->elements[i].line) + "), key \"" +
                     FourCCJsonText(item.key) + "\": the key is given twice";
            return false;
        }
        d->items.push_back(item);
    }
    return true;
}
