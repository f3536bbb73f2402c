// The program's file dialogs and the presets' Save and Load.
#include "ui/file_dialog.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/path_record.h"
#include "base/text.h"
#include "frame/preset_files.h"
#include "frame/preset_thumbnail.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/window/draw.h"
#include "ui/control_table.h"
#include "ui/popups.h"
#include "ui/ui_templates.h"

// Runs one modal dialog that browses folders and picks a file, and builds preset saving, preset
// loading and source-folder choice on it. The public entry points gather the caller's buffers in a
// FileDialogState, and RunFileDialog publishes that state through gState, where FileDialogProc
// finds it. Navigate and FillList keep the current folder, the folder field and the list in step,
// while OnOk checks the typed name and keeps the dialog open until it is acceptable. Only Finish
// writes to the caller's buffers, so a cancelled dialog leaves them as they were. The filter table
// supplies the box text, the list's pattern and the extension added on saving.
uint8_t FileDialogOpen = 0;

namespace {

// Child control ids, which must agree with the dialog templates because DialogItemOf looks the
// controls up by these numbers. kPicture is used only for the preset variant.
enum : int32_t {
    kFolderEdit = 21,
    kUpButton = 22,
    kFileList = 23,
    kNameEdit = 25,
    kFilterBox = 27,
    kPicture = 123
};

// One numbered filter. A null description and pattern mean that the filter does not exist for that
// direction, save or open.
struct FilterRow {
    int32_t number;
    const char *saveDescription, *savePattern;
    const char *openDescription, *openPattern;
};

const FilterRow kFilters[] = {
    {0, "Bitmap files (*.bmp)", "*.bmp", "Bitmap files (*.bmp)", "*.bmp"},
    {1, "Panorel 2 presets (*.v2v)", "*.v2v", "Panorel 2 presets (*.v2v)", "*.v2v"},
    {2, "Photoshop files (*.psd)", "*.psd", nullptr, nullptr},
    {3, "HTML files (*.html)", "*.html", nullptr, nullptr},
    {4, "LDraw files (*.ldr)", "*.ldr", nullptr, nullptr},
    {5, nullptr, nullptr, "All files (*.*)", "*.*"},
    {6, "Wavefront files (*.obj)", "*.obj", nullptr, nullptr},
    {7, nullptr, nullptr, "All Image Files",
     "*.bmp;*.dib;*.wdp;*.mdp;*.hdp;*.gif;*.png;*.jpg;*.jpeg;*.tif;*.ico"},
};

// Searches by number rather than by position, so rows may be reordered. An unknown number gives
// null, which the callers must test.
const FilterRow *Filter(int32_t n)
{
    for (const FilterRow &f : kFilters)
        if (f.number == n) return &f;
    return nullptr;
}

// What one running dialog needs. The path, title and folder pointers are the caller's buffers and
// must outlive the modal run; title and folder may be null, path may not. The folders and files
// vectors mirror the list control, in the same order.
struct FileDialogState {
    bool save = false, preset = false;
    int32_t filter = 0;
    char *path = nullptr, *title = nullptr, *folder = nullptr;
    SessionGlobals *globals = nullptr;
    std::string current;
    std::vector<std::string> folders, files;
    bool allFiles = false; // open dialogs: "All files" chosen in the filter box
};

// The state of the running dialog, null when none runs. FileDialogProc gets at it through this
// global because RunModalDialog is handed 0 as its last argument.
FileDialogState *gState = nullptr;

// Expects a normalised path without a trailing slash: "/a/b" gives "/a", and both "/a" and "/"
// give "/", so Up at the root stays there.
std::string Parent(const std::string &folder)
{
    if (folder.size() <= 1) return "/";
    size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return folder.substr(0, slash);
}

// "/a/b/../c/" as "/a/c".
std::string Normalised(const std::string &path)
{
    // Works on the text alone, so a ".." removes the preceding part without looking at the disk,
    // and at the root it is dropped. Empty parts and "." vanish, and the result is always
    // absolute: "" gives "/" and "c" gives "/c".
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(i, slash - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = slash + 1;
    }
    std::string out;
    for (const std::string &p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// The root already ends in its slash, so it is handled apart to avoid "//name".
std::string Join(const std::string &folder, const std::string &name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Rebuilds both vectors and the list control together. Folders must go in before files, because
// Selected turns a list index back into a vector index by that order.
void FillList(WindowId d, FileDialogState *s)
{
    s->folders.clear();
    s->files.clear();
    std::vector<std::string> names;
    PlatformListFolder(s->current.c_str(), kPlatformListFolders, &names);
    for (const std::string &n : names)
        if (!n.empty() && n[0] != '.') s->folders.push_back(n);
    // Emptied before the second listing so that folder names cannot end up among the files.
    names.clear();
    PlatformListFolder(s->current.c_str(), kPlatformListFiles, &names);
    // An open dialog's "All files" choice overrides the filter. A filter without a pattern for
    // this direction gives null, which matches nothing, so only folders are listed.
    const char *pattern = s->allFiles ? "*.*" : FilterPattern(s->filter, s->save);
    for (const std::string &n : names)
        if (!n.empty() && n[0] != '.' && NameMatchesPattern(n.c_str(), pattern))
            s->files.push_back(n);
    WindowId list = DialogItemOf(d, kFileList);
    SendWindowMessage(list, kMsgResetContent, 0, 0);
    // The slash marks a folder in the list only; the vector keeps the bare name, which Join needs.
    for (const std::string &f : s->folders)
        SendWindowMessage(list, kMsgAddString, 0, (intptr_t)(f + "/").c_str());
    for (const std::string &f : s->files)
        SendWindowMessage(list, kMsgAddString, 0, (intptr_t)f.c_str());
}

// Checks the folder before changing anything: on failure it beeps, returns false and leaves the
// current folder, the field and the list as they were.
bool Navigate(WindowId d, FileDialogState *s, const std::string &to)
{
    std::string folder = Normalised(to);
    if (!PlatformIsFolder(folder.c_str())) {
        WindowBeep();
        return false;
    }
    s->current = folder;
    SetWindowTextOf(DialogItemOf(d, kFolderEdit), folder.c_str());
    FillList(d, s);
    return true;
}

// The list's selected entry: its name, and whether it is a folder; false for none.
bool Selected(WindowId d, FileDialogState *s, std::string *name, bool *folder)
{
    // A negative index means no selection. With 3 folders, index 1 is folders[1], while index 4
    // becomes 4 - 3 = 1 and so files[1].
    int32_t i = (int32_t)SendWindowMessage(DialogItemOf(d, kFileList), kMsgGetCurSel, 0, 0);
    if (i < 0) return false;
    if (i < (int32_t)s->folders.size()) {
        *name = s->folders[(size_t)i];
        *folder = true;
        return true;
    }
    i -= (int32_t)s->folders.size();
    if (i >= (int32_t)s->files.size()) return false;
    *name = s->files[(size_t)i];
    *folder = false;
    return true;
}

// The picture control's rectangle in the dialog's coordinates, drawn in by 2 pixels on each side
// so that drawing stays clear of its edge.
IntRect PictureRect(WindowId d)
{
    WindowRect r = WindowRectIn(DialogItemOf(d, kPicture), d);
    return IntRect{r.top + 2, r.left + 2, r.bottom - 2, r.right - 2};
}

// Draws at once, outside a paint message, so it must fetch and release its own draw context.
void ShowPresetThumbnail(WindowId d, FileDialogState *s, const std::string &full)
{
    if (!s->preset) return;
    DrawContext *dc = GetWindowDrawContext(d);
    if (dc == nullptr) return;
    IntRect r = PictureRect(d);
    // The area is cleared first, so the previous preset's picture does not remain when the path is
    // too long to be drawn.
    FillRectColour(dc, WindowRect{r.top, r.left, r.bottom, r.right}, kColourFace);
    PathRecord p;
    // The length is tested before the copy into the fixed path record; a longer path just leaves
    // the area blank.
    if (full.size() <= (size_t)kPathMaxChars) {
        strcpy(p.path, full.c_str());
        DrawPresetThumbnail(s->globals, &p, dc, r);
    }
    ReleaseWindowDrawContext(dc);
}

// Centres on the owner window, or on the screen when there is none. For a reference from 0 to 1000
// and a width of 400, left is 500 - 200 = 300. Negative positions are raised to 0, so the top left
// corner stays reachable.
void CentreOverParent(WindowId d)
{
    WindowRect own = WindowRectInParent(d);
    int32_t sw = 0, sh = 0;
    WindowScreenSize(&sw, &sh);
    WindowRect ref{0, 0, sh, sw};
    if (WindowOwnerOf(d) != 0) ref = WindowScreenRect(WindowOwnerOf(d));
    int32_t w = RectWidthOf(own), h = RectHeightOf(own);
    int32_t left = std::max(0, (ref.left + ref.right) / 2 - w / 2);
    int32_t top = std::max(0, (ref.top + ref.bottom) / 2 - h / 2);
    MoveWindowTo(d, WindowRect{top, left, top + h, left + w});
}

// The dot must have text on both sides: "a.b" counts, ".b" and "a." do not.
bool HasExtension(const std::string &name)
{
    size_t dot = name.find_last_of('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// The one place where results reach the caller. OnOk must already have limited the path to
// kPathMaxChars, since the copy into path is unbounded.
void Finish(WindowId d, FileDialogState *s, const std::string &full, const std::string &name)
{
    strcpy(s->path, full.c_str());
    if (s->title != nullptr) CopyText(s->title, kPathMaxChars, name.c_str());
    if (s->folder != nullptr) CopyText(s->folder, kPathMaxChars, Parent(full).c_str());
    EndModalDialog(d, 1);
}

// What OK means depends on the focus: in the folder field it goes to the typed folder, on a folder
// selected in the list it enters that folder, and otherwise it takes the name field. Each refusal
// returns without ending the dialog, so the user can correct the entry.
void OnOk(WindowId d, FileDialogState *s)
{
    WindowId focus = KeyboardFocusWindow();
    if (focus == DialogItemOf(d, kFolderEdit)) {
        Navigate(d, s, WindowTextOf(focus));
        return;
    }
    std::string name = WindowTextOf(DialogItemOf(d, kNameEdit));
    std::string chosen;
    bool isFolder = false;
    if (focus == DialogItemOf(d, kFileList) && Selected(d, s, &chosen, &isFolder) && isFolder) {
        Navigate(d, s, Join(s->current, chosen));
        return;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (name.empty()) {
        WindowBeep();
        return;
    }
    // A name starting with a slash stands by itself; any other is taken from the current folder.
    // In "/a/b", typing "../c" gives "/a/c".
    std::string full = Normalised(name[0] == '/' ? name : Join(s->current, name));
    if (PlatformIsFolder(full.c_str())) {
        if (Navigate(d, s, full)) SetWindowTextOf(DialogItemOf(d, kNameEdit), "");
        return;
    }
    std::string title = full.substr(full.find_last_of('/') + 1);
    // Any extension the user typed is kept, even one that differs from the filter's. With filter
    // 2, "pic" becomes "pic.psd" but "pic.png" stays. Path and title are extended together, so
    // that the checks below and the caller see the same name.
    if (s->save && !HasExtension(title)) {
        char ext[32];
        FilterDefaultExtension(s->filter, true, ext, sizeof ext);
        if (ext[0] != 0) {
            full += std::string(".") + ext;
            title += std::string(".") + ext;
        }
    }
    // Tested after the extension is added, so that its characters count too.
    if (full.size() > (size_t)kPathMaxChars) {
        ShowAlertWindow("ALERT", "The path is too long: a path holds at most 260 characters.");
        return;
    }
    if (!PlatformIsFolder(Parent(full).c_str())) {
        ShowAlertWindow("ALERT", ("The folder " + Parent(full) + " does not exist.").c_str());
        return;
    }
    // Saving over an existing file needs the user's consent, and opening needs the file to exist.
    if (s->save) {
        if (PlatformExists(full.c_str()) && !AskReplaceFile(d, title.c_str())) return;
    } else if (!PlatformExists(full.c_str())) {
        ShowAlertWindow("ALERT", (title + " was not found.").c_str());
        return;
    }
    Finish(d, s, full, title);
}

intptr_t FileDialogProc(WindowId d, uint32_t message, uintptr_t wparam, intptr_t)
{
    FileDialogState *s = gState;
    if (s == nullptr) return 0;
    // A command packs the control id in the low 16 bits and the notification code in the high 16.
    int32_t id = (int32_t)(wparam & 0xFFFF);
    uint32_t code = (uint32_t)(wparam >> 16);
    switch (message) {
    case kMsgInitDialog: {
        CentreOverParent(d);
        WindowId box = DialogItemOf(d, kFilterBox);
        SendWindowMessage(box, kMsgAddString, 0, (intptr_t)FilterDescription(s->filter, s->save));
        // Adds "All files" as entry 1 of the filter box, after the dialog's own filter as entry 0;
        // the command handler relies on that position. Save dialogs, and an open dialog that
        // already uses filter 5, have the single entry.
        if (!s->save && s->filter != 5)
            SendWindowMessage(box, kMsgAddString, 0, (intptr_t)FilterDescription(5, false));
        SendWindowMessage(box, kMsgSetCurSel, 0, 0);
        SetWindowTextOf(DialogItemOf(d, kNameEdit), s->path);
        // Falls back when no folder is remembered or it no longer exists: first the working
        // directory, then HOME, then the root.
        if (s->current.empty() || !Navigate(d, s, s->current)) {
            char cwd[4096];
            const char *home = getenv("HOME");
            Navigate(d, s, getcwd(cwd, sizeof cwd) ? cwd : (home ? home : "/"));
        }
        WindowId name = DialogItemOf(d, kNameEdit);
        SetKeyboardFocus(name);
        SendWindowMessage(name, kMsgSetSelection, 0, -1);
        return 0;
    }
    case kMsgPaint:
        if (s->preset) {
            DrawContext *dc = BeginWindowPaint(d);
            DrawImageToWindow(s->globals, dc, PictureRect(d));
            EndWindowPaint(dc);
        }
        return 1;
    case kMsgCommand:
        if (id == 1) {
            OnOk(d, s);
        } else if (id == 2) {
            EndModalDialog(d, 2);
        } else if (id == kUpButton) {
            Navigate(d, s, Parent(s->current));
        } else if (id == kFilterBox && code == kNotifySelChange) {
            s->allFiles = SendWindowMessage(DialogItemOf(d, kFilterBox), kMsgGetCurSel, 0, 0) == 1;
            FillList(d, s);
        } else if (id == kFileList && (code == kNotifySelChange || code == kNotifyDoubleClick)) {
            std::string name;
            bool folder = false;
            if (!Selected(d, s, &name, &folder)) return 1;
            // A double-click on a file goes through OnOk, which takes the name from the name
            // field, not from the list; the selection branch below is what fills that field.
            if (code == kNotifyDoubleClick) {
                if (folder)
                    Navigate(d, s, Join(s->current, name));
                else
                    OnOk(d, s);
                return 1;
            }
            if (!folder) {
                SetWindowTextOf(DialogItemOf(d, kNameEdit), name.c_str());
                ShowPresetThumbnail(d, s, Join(s->current, name));
            }
        }
        return 1;
    default: return 0;
    }
}

// Returns 1 only when Finish ended the dialog; cancelling, a dialog already open, a failed attach
// and a missing template all give 0. Once FileDialogOpen is set, each way out must clear it, or
// later requests would be refused.
int32_t RunFileDialog(FileDialogState *s, const char *prompt)
{
    if (FileDialogOpen) return 0;
    if (!AttachDialogs(DialogPlatformData())) return 0;
    FileDialogOpen = 1;
    s->current = s->folder != nullptr && s->folder[0] != 0 ? s->folder : "";
    if (s->preset) FillPlaceholderThumbnail(s->globals);
    const DialogTemplate *t = FindDialogTemplate(s->preset ? "FANCY_OPEN4" : "FILEDIALOG");
    if (t == nullptr) t = FindDialogTemplate("FILEDIALOG");
    if (t == nullptr) {
        FileDialogOpen = 0;
        return 0;
    }
    // The found template is const, so the prompt goes into a copy as its title.
    DialogTemplate titled = *t;
    titled.title = prompt != nullptr ? prompt : t->title;
    FileDialogState *outer = gState;
    gState = s;
    WindowId owner = (s->save || s->preset) ? MainDialogWindow() : 0;
    intptr_t r = RunModalDialog(&titled, owner, FileDialogProc, 0);
    gState = outer;
    FileDialogOpen = 0;
    return r == 1 ? 1 : 0;
}

} // namespace

const char *FilterDescription(int32_t filter, bool save)
{
    const FilterRow *f = Filter(filter);
    return f == nullptr ? nullptr : (save ? f->saveDescription : f->openDescription);
}

const char *FilterPattern(int32_t filter, bool save)
{
    const FilterRow *f = Filter(filter);
    return f == nullptr ? nullptr : (save ? f->savePattern : f->openPattern);
}

// Copies the first pattern's extension without its dot: "*.bmp;*.dib" gives "bmp". The result is
// cut to fit capacity and always terminated; it is empty when the filter has no pattern for this
// direction.
void FilterDefaultExtension(int32_t filter, bool save, char *out, int32_t capacity)
{
    if (out == nullptr || capacity <= 0) return;
    out[0] = 0;
    const char *p = FilterPattern(filter, save);
    if (p == nullptr || strncmp(p, "*.", 2) != 0) return;
    int32_t n = 0;
    for (p += 2; *p && *p != ';' && n + 1 < capacity; p++) out[n++] = *p;
    out[n] = 0;
}

// Tries the patterns one by one and compares only endings: "Pic.JPG" fails "*.bmp" and then
// matches "*.jpg". Apart from "*" and "*.*", a pattern that does not start with "*." is skipped.
bool NameMatchesPattern(const char *name, const char *patterns)
{
    if (name == nullptr || patterns == nullptr) return false;
    std::string all = patterns;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos) end = all.size();
        std::string p = all.substr(start, end - start);
        start = end + 1;
        if (p == "*" || p == "*.*") return true;
        if (p.rfind("*.", 0) != 0) continue;
        std::string ext = p.substr(1); // ".bmp"
        size_t n = strlen(name);
        // At least one character must precede the extension, so a file named just ".bmp" does not
        // match "*.bmp".
        if (n <= ext.size()) continue;
        bool same = true;
        // The casts to unsigned char are needed because tolower is undefined for negative values,
        // which bytes above 127 can be where char is signed.
        for (size_t i = 0; i < ext.size() && same; i++)
            same =
                tolower((unsigned char)name[n - ext.size() + i]) == tolower((unsigned char)ext[i]);
        if (same) return true;
    }
    return false;
}

namespace {

// The state can live on the stack because the dialog is modal and ends before this returns. An
// open dialog with filter 1 is what makes the preset variant.
int32_t RunFileDialogOfKind(bool save, char *path, char *title, char *folder, int32_t filter,
                            const char *prompt, SessionGlobals *globals)
{
    FileDialogState s;
    s.save = save;
    s.filter = filter;
    s.path = path;
    s.title = title;
    s.folder = folder;
    s.globals = globals;
    s.preset = !save && filter == 1;
    return RunFileDialog(&s, prompt);
}

} // namespace

int32_t ShowSaveFileDialog(char *path, char *title, char *folder, int32_t filter,
                           const char *prompt, SessionGlobals *globals)
{
    return RunFileDialogOfKind(true, path, title, folder, filter, prompt, globals);
}

int32_t RunOpenFileDialog(char *path, char *title, char *folder, int32_t filter, const char *prompt,
                          SessionGlobals *globals)
{
    return RunFileDialogOfKind(false, path, title, folder, filter, prompt, globals);
}

void DefaultPresetName(char *name)
{
    if (name[0] == 0) CopyText(name, kSettingsTextSize, "Panorel 2 settings");
    StripExtension(name);
    // The stem is cut so that ".v2v" and the terminator still fit.
    int32_t room = kSettingsTextSize - 5;
    if ((int32_t)strlen(name) > room) name[room] = 0;
    AppendText(name, kSettingsTextSize, ".v2v");
}

bool SavePresetWithDialog(SessionGlobals *g, WindowId)
{
    if (gSettings == nullptr) return false;
    char path[kPathMaxChars + 1], title[kPathMaxChars + 1];
    // The present name is offered without its extension, and OnOk adds "v2v" again if the user
    // leaves it that way.
    CopyText(path, sizeof path, gSettings->presetName);
    StripExtension(path);
    title[0] = 0;
    if (ShowSaveFileDialog(path, title, gSettings->settingsFolder, 1, "Save a settings file", g) !=
        1)
        return false;
    // presetName takes the new title before the write, so the writer runs with it in the settings;
    // the old name is kept here to be put back if the write fails.
    char name[kSettingsTextSize];
    memcpy(name, gSettings->presetName, sizeof name);
    CopyText(gSettings->presetName, kSettingsTextSize, title);
    PathRecord p;
    strcpy(p.path, path);
    if (WriteSettingsFile(g, &p) != 0) {
        memcpy(gSettings->presetName, name, sizeof name);
        ShowAlertWindow(
            "ALERT", (std::string("The settings could not be written to ") + path + ".").c_str());
        return false;
    }
    return true;
}

bool LoadPresetWithDialog(SessionGlobals *g, WindowId)
{
    if (gSettings == nullptr) return false;
    char path[kPathMaxChars + 1], title[kPathMaxChars + 1];
    path[0] = title[0] = 0;
    if (RunOpenFileDialog(path, title, gSettings->settingsFolder, 1, "Open a settings file", g) !=
        1)
        return false;
    // A whole copy of the settings is held during the read, because the defaults are set and the
    // file read straight into gSettings.
    SettingsRecord *saved = (SettingsRecord *)malloc(sizeof(SettingsRecord));
    if (saved == nullptr) return false;
    *saved = *gSettings;
    SetDefaultSettings();
    PathRecord p;
    strcpy(p.path, path);
    bool read = ReadSettingsFile(g, &p) == 0;
    if (read) {
        CopyText(gSettings->presetName, kSettingsTextSize, title);
    } else {
        // Keep everything as it was, the folder just chosen apart.
        char folder[kSettingsTextSize];
        memcpy(folder, gSettings->settingsFolder, sizeof folder);
        *gSettings = *saved;
        memcpy(gSettings->settingsFolder, folder, sizeof folder);
        ShowAlertWindow("ALERT",
                        (std::string(title) + " is not a settings file that can be read.").c_str());
    }
    free(saved);
    return read;
}

// Any file will do, because its path and title are dropped when this returns; only the folder that
// Finish writes is kept. Cancelling leaves folder unchanged.
bool ShowSourceFolderDialog(SessionGlobals *g, char *folder, int32_t filter)
{
    char path[kPathMaxChars + 1], title[kPathMaxChars + 1];
    path[0] = title[0] = 0;
    return RunOpenFileDialog(path, title, folder, filter, "Choose any file in the source folder",
                             g) == 1;
}
