// The dialogs' templates, read once from the resource text: one line per dialog
// ("dialog NAME "TITLE" WIDTH HEIGHT OK CANCEL"), one per control ("ID KIND "TEXT" TOP
// LEFT BOTTOM RIGHT IMAGE"), "end" after each dialog.
#include "ui/ui_templates.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "resources/ui_resources.h"

namespace {

// One dialog as read from the text, owning the memory its record points into: name, title and
// controls belong to this object, and each control's text to an entry of texts. Copying or moving
// a finished one could leave the record pointing at the old object's strings, so it is built in
// place and stays there.
struct ParsedDialog {
    std::string name, title;
    std::deque<std::string> texts; // stable addresses for the controls' text
    std::vector<ControlTemplate> controls;
    DialogTemplate record;
};

// A deque, because adding a dialog at the end leaves the earlier ones where they are; a vector
// would move them when it grows.
std::deque<ParsedDialog> gDialogs;
bool gParsed = false;
std::vector<std::pair<int32_t, std::string>> gStrings;

// A quoted text at p (p at the opening quote); *p moves past it.
std::string Quoted(const char **p)
{
    // Without an opening quote the result is empty and *p stays put. A backslash followed by n
    // gives a line break; before another character it gives that character, so \" does not end the
    // text. If the closing quote is absent, *p stops at the terminating null.
    std::string out;
    const char *s = *p;
    if (*s != '"') return out;
    for (s++; *s && *s != '"'; s++) {
        if (*s == '\\' && s[1]) {
            s++;
            out += *s == 'n' ? '\n' : *s;
        } else {
            out += *s;
        }
    }
    *p = *s ? s + 1 : s;
    return out;
}

// Splits off an optional "+group" suffix, then looks the rest up in the table: "radio+group" gives
// kClassButton with kStyleGroup | kButtonRadio. Another suffix is dropped without effect. For an
// unknown kind it returns false and leaves *c unset.
bool KindOf(const std::string &kind, WindowClass *c, uint32_t *style)
{
    std::string k = kind;
    *style = 0;
    size_t plus = k.find('+');
    if (plus != std::string::npos) {
        if (k.substr(plus + 1) == "group") *style |= kStyleGroup;
        k = k.substr(0, plus);
    }
    struct {
        const char *name;
        WindowClass c;
        uint32_t style;
    } kinds[] = {{"placeholder", kClassPlaceholder, 0},
                 {"button", kClassButton, kButtonPush},
                 {"default", kClassButton, kButtonDefault},
                 {"check", kClassButton, kButtonCheck},
                 {"radio", kClassButton, kButtonRadio},
                 {"owner", kClassButton, kButtonOwnerDraw},
                 {"static", kClassStatic, 0},
                 {"centre", kClassStatic, kStaticCentre},
                 {"right", kClassStatic, kStaticRight},
                 {"bitmap", kClassStatic, kStaticBitmap},
                 {"frame", kClassStatic, kStaticFrame},
                 {"edit", kClassEdit, 0},
                 {"dropdown", kClassDropDown, 0},
                 {"list", kClassList, 0}};
    for (const auto &e : kinds)
        if (k == e.name) {
            *c = e.c;
            *style |= e.style;
            return true;
        }
    return false;
}

void Parse()
{
    if (gParsed) return;
    gParsed = true;
    const char *text = UiDialogsText();
    ParsedDialog *current = nullptr;
    while (text != nullptr && *text) {
        const char *end = strchr(text, '\n');
        std::string line(text, end ? (size_t)(end - text) : strlen(text));
        // A last line without a line break moves text to the terminating null, which ends the
        // loop.
        text = end ? end + 1 : text + line.size();
        if (line.empty() || line[0] == '#') continue;
        const char *p = line.c_str();
        if (line.rfind("dialog ", 0) == 0) {
            gDialogs.emplace_back();
            current = &gDialogs.back();
            p += 7;
            const char *space = strchr(p, ' ');
            if (space == nullptr) continue;
            current->name.assign(p, (size_t)(space - p));
            p = space + 1;
            current->title = Quoted(&p);
            char *q = nullptr;
            // Each strtol skips leading blanks and leaves q behind the number it read, so the next
            // call continues there; the order of the calls is the order of the fields.
            int32_t w = (int32_t)strtol(p, &q, 10), h = (int32_t)strtol(q, &q, 10);
            int32_t ok = (int32_t)strtol(q, &q, 10), cancel = (int32_t)strtol(q, &q, 10);
            // The null name marks the dialog as unfinished, and FindDialogTemplate passes over it
            // until "end" fills the record.
            current->record = DialogTemplate{nullptr, nullptr, w, h, ok, cancel, nullptr, 0};
            continue;
        }
        if (line == "end") {
            if (current != nullptr) {
                // The pointers are taken only here, since each push_back on controls may move the
                // array and leave an earlier data() pointer dangling.
                current->record.name = current->name.c_str();
                current->record.title = current->title.c_str();
                current->record.controls = current->controls.data();
                current->record.controlCount = (int32_t)current->controls.size();
            }
            current = nullptr;
            continue;
        }
        if (current == nullptr) continue;
        char *q = nullptr;
        int32_t id = (int32_t)strtol(p, &q, 10);
        while (*q == ' ') q++;
        const char *kindStart = q;
        while (*q && *q != ' ') q++;
        std::string kind(kindStart, (size_t)(q - kindStart));
        while (*q == ' ') q++;
        const char *tp = q;
        // Stored before c.text is taken, so the pointer refers to the lasting copy and not to a
        // temporary.
        current->texts.push_back(Quoted(&tp));
        ControlTemplate c = {};
        c.id = id;
        c.text = current->texts.back().c_str();
        c.rect.top = (int32_t)strtol(tp, &q, 10);
        c.rect.left = (int32_t)strtol(q, &q, 10);
        c.rect.bottom = (int32_t)strtol(q, &q, 10);
        c.rect.right = (int32_t)strtol(q, &q, 10);
        c.image = (int32_t)strtol(q, &q, 10);
        // A control of unknown kind is left out, while the rest of its dialog is kept.
        if (!KindOf(kind, &c.windowClass, &c.style)) continue;
        current->controls.push_back(c);
    }
    const char *tips = UiTooltipsText();
    while (tips != nullptr && *tips) {
        const char *end = strchr(tips, '\n');
        std::string line(tips, end ? (size_t)(end - tips) : strlen(tips));
        tips = end ? end + 1 : tips + line.size();
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        // The text after the first space is kept as it stands, without quotes or escapes: "712
        // Some text" becomes 712 and "Some text".
        gStrings.emplace_back(atoi(line.c_str()), line.substr(space + 1));
    }
}

} // namespace

bool AttachDialogs(const void *platformData)
{
    // The lookup is registered whether or not the attach then succeeds.
    SetWindowBitmapLookup(FindUiBitmap);
    return WindowLayerAttach(platformData);
}

const DialogTemplate *FindDialogTemplate(const char *name)
{
    // The first call of this or UiStringResource reads both texts; later ones return at once. With
    // duplicate names the first finished dialog wins, and the returned pointer stays valid because
    // nothing changes gDialogs after the parse.
    Parse();
    if (name == nullptr) return nullptr;
    for (const ParsedDialog &d : gDialogs)
        if (d.name == name && d.record.name != nullptr) return &d.record;
    return nullptr;
}

const ControlTemplate *FindTemplateControl(const DialogTemplate *dialog, int32_t id)
{
    if (dialog == nullptr) return nullptr;
    for (int32_t i = 0; i < dialog->controlCount; i++)
        if (dialog->controls[i].id == id) return &dialog->controls[i];
    return nullptr;
}

intptr_t RunTemplateDialog(const char *name, WindowId owner, WindowProc proc, intptr_t param)
{
    const DialogTemplate *t = FindDialogTemplate(name);
    // A missing template gives -1 without reaching the window layer; otherwise the result is
    // RunModalDialog's own.
    if (t == nullptr) return -1;
    return RunModalDialog(t, owner, proc, param);
}

const char *UiStringResource(int32_t id)
{
    Parse();
    // The first entry with the id wins. The returned pointer refers to the stored string, which
    // stays in place since gStrings grows only during the parse.
    for (const auto &s : gStrings)
        if (s.first == id) return s.second.c_str();
    return nullptr;
}
