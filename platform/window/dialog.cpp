/* dialog.cpp: dialogs made from templates, their keyboard (Tab, Enter, Escape, Space,
 * arrows), their default handling and their modal loops. */
#include "platform/window/draw.h"
#include "platform/window/window_internal.h"

namespace {

// Null until SetWindowBitmapLookup is called; until then LookUpWindowBitmap finds no image for any
// id.
const WindowBitmap *(*gBitmapLookup)(int32_t id) = nullptr;

bool TakesTab(const WindowRecord *w)
{
    return (w->style & kStyleTabStop) && w->shown && w->enabled;
}

// Collects depth first, in child order, with a control ahead of its own children. A hidden child
// drops its whole subtree, while a disabled one drops only itself: its children are still visited.
void CollectTabStops(WindowRecord *w, std::vector<WindowId> *out)
{
    for (WindowId child : w->children) {
        WindowRecord *c = FindWindowRecord(child);
        if (c == nullptr || !c->shown) continue;
        if (TakesTab(c)) out->push_back(child);
        CollectTabStops(c, out);
    }
}

void FocusControl(WindowId control)
{
    SetKeyboardFocus(control);
    if (WindowClassOf(control) == kClassEdit) SendWindowMessage(control, kMsgSetSelection, 0, -1);
}

// Moves the focus step places along the tab order and wraps at both ends; a dialog without tab
// stops is left as it is.
void MoveFocus(WindowRecord *dialog, int32_t step)
{
    std::vector<WindowId> stops;
    CollectTabStops(dialog, &stops);
    if (stops.empty()) return;
    int32_t n = (int32_t)stops.size(), at = -1;
    for (int32_t i = 0; i < n; i++)
        if (stops[i] == dialog->focus) at = i;
    // The remainder of a negative number is negative in C++, hence the added n: with 3 stops, at 0
    // and step -1, the result is (-1 + 3) % 3 = 2. When the focus is on none of the stops, a
    // forward step takes the first and a backward step the last.
    int32_t next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    FocusControl(stops[next]);
}

// Owner-drawn buttons count as push buttons too, as only the check and radio styles are excluded.
bool IsPushLike(const WindowRecord *w)
{
    return w->windowClass == kClassButton && !(w->style & (kButtonCheck | kButtonRadio));
}

/* The radio buttons next to this one among its parent's children. */
void MoveInRadioRun(WindowRecord *radio, int32_t step)
{
    WindowRecord *parent = FindWindowRecord(radio->parent);
    if (parent == nullptr) return;
    const std::vector<WindowId> &kids = parent->children;
    int32_t at = -1;
    for (int32_t i = 0; i < (int32_t)kids.size(); i++)
        if (kids[i] == radio->id) at = i;
    // Hidden and disabled radio buttons are stepped over, but a child of another kind ends the
    // search. There is no wrap: at the end of the run the focus stays where it is.
    for (int32_t i = at + step; i >= 0 && i < (int32_t)kids.size(); i += step) {
        WindowRecord *c = FindWindowRecord(kids[i]);
        if (c == nullptr || c->windowClass != kClassButton || !(c->style & kButtonRadio)) return;
        if (!c->shown || !c->enabled) continue;
        SetKeyboardFocus(c->id);
        // The click checks the button, clears its siblings and notifies the parent, so an arrow
        // key selects as well as moves.
        SendWindowMessage(c->id, kMsgClick, 0, 0);
        return;
    }
}

// Sends the dialog the same message that a click on the control would cause.
void SendDialogCommand(WindowRecord *dialog, int32_t id)
{
    WindowId item = DialogItemOf(dialog->id, id);
    // A disabled control blocks its command, so Enter cannot bypass a greyed-out button. An id
    // without a control still goes through, which lets a dialog have a cancel command but no
    // cancel button.
    if (item != 0 && !IsWindowEnabledOf(item)) return;
    SendWindowMessage(dialog->id, kMsgCommand, CommandParam(id, kNotifyClicked), item);
}

} // namespace

void SetWindowBitmapLookup(const WindowBitmap *(*lookup)(int32_t id))
{
    gBitmapLookup = lookup;
}

const WindowBitmap *LookUpWindowBitmap(int32_t id)
{
    // Id 0 stands for no image and is never passed to the lookup.
    return gBitmapLookup != nullptr && id != 0 ? gBitmapLookup(id) : nullptr;
}

void NotifyParent(WindowRecord *control, uint32_t code)
{
    if (control == nullptr || control->parent == 0) return;
    SendWindowMessage(control->parent, kMsgCommand, CommandParam(control->controlId, code),
                      (intptr_t)control->id);
}

// Returns true when the key has been dealt with here and false when the caller may pass it on. It
// sees both key presses and the characters that follow them, and the two must agree.
bool HandleDialogKey(WindowRecord *dialog, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *focus = FindWindowRecord(dialog->focus);
    if (message == kMsgChar) {
        /* Space is taken as a key; these characters are never text. */
        unsigned char c = (unsigned char)wparam;
        if (c == '\r' || c == '\t' || c == 27) return true;
        // The space key has already clicked the focused button, so its character is dropped. For
        // other controls it is ordinary text.
        return c == ' ' && focus != nullptr && focus->windowClass == kClassButton;
    }
    int32_t key = (int32_t)wparam;
    bool shift = (lparam & kHostModShift) != 0;
    // An open drop-down list keeps Enter and Escape for itself; Tab closes the list and moves on.
    bool listOpen =
        focus != nullptr && focus->windowClass == kClassDropDown && focus->control.list != 0;
    switch (key) {
    case kHostKeyTab:
        if (listOpen) CloseOpenDropList();
        MoveFocus(dialog, shift ? -1 : 1);
        return true;
    case kHostKeyEnter:
        if (listOpen) return false;
        // A focused push button takes Enter ahead of the dialog's default button. From other
        // controls Enter sends okId, and when that is 0 the key is swallowed.
        if (focus != nullptr && IsPushLike(focus)) {
            SendWindowMessage(focus->id, kMsgClick, 0, 0);
            return true;
        }
        if (dialog->okId != 0) SendDialogCommand(dialog, dialog->okId);
        return true;
    case kHostKeyEscape:
        if (listOpen) return false;
        SendDialogCommand(dialog, dialog->cancelId);
        return true;
    case ' ':
        if (focus != nullptr && focus->windowClass == kClassButton) {
            SendWindowMessage(focus->id, kMsgClick, 0, 0);
            return true;
        }
        return false;
    case kHostKeyLeft:
    case kHostKeyUp:
    case kHostKeyRight:
    case kHostKeyDown:
        if (focus != nullptr && focus->windowClass == kClassButton &&
            (focus->style & kButtonRadio)) {
            // Left and Up go back, Right and Down go forward. The key counts as handled even when
            // no button could be reached.
            MoveInRadioRun(focus, (key == kHostKeyLeft || key == kHostKeyUp) ? -1 : 1);
            return true;
        }
        return false;
    default: return false;
    }
}

intptr_t DialogClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    // The dialog's own procedure sees each message first; the default handling below depends on
    // its answer.
    intptr_t r = w->proc != nullptr ? w->proc(window, message, wparam, lparam) : 0;
    w = FindWindowRecord(window);
    if (w == nullptr) return r;
    // A close that the procedure did not handle (result 0) turns into the cancel command, so the
    // close box and Escape take the same path. The procedure then decides whether the dialog ends.
    if (message == kMsgClose && r == 0) {
        SendDialogCommand(w, w->cancelId);
        return 1;
    }
    return r;
}

intptr_t PopupClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *w = FindWindowRecord(window);
    return (w != nullptr && w->proc != nullptr) ? w->proc(window, message, wparam, lparam) : 0;
}

intptr_t PlaceholderClassProc(WindowId, uint32_t, uintptr_t, intptr_t)
{
    return 0;
}

static void CreateControls(WindowId dialog, const DialogTemplate *t)
{
    for (int32_t i = 0; i < t->controlCount; i++) {
        const ControlTemplate &ct = t->controls[i];
        uint32_t style = ct.style;
        // These classes become tab stops without the template asking for it; others need the style
        // in the template.
        if (ct.windowClass == kClassButton || ct.windowClass == kClassEdit ||
            ct.windowClass == kClassDropDown || ct.windowClass == kClassList)
            style |= kStyleTabStop;
        WindowCreation c{ct.windowClass, style,   ct.text, ct.rect, dialog, 0,
                         ct.id,          nullptr, nullptr};
        WindowId control = CreateWindowOf(&c);
        WindowRecord *w = FindWindowRecord(control);
        // A control that could not be created is skipped, and the rest of the template is still
        // built.
        if (w != nullptr && ct.image != 0) w->control.image = LookUpWindowBitmap(ct.image);
    }
}

// Builds the dialog, runs its loop and destroys it. Returns -1 when it cannot be created,
// otherwise the result given to EndModalDialog, or the template's cancelId when the window
// disappeared on the way.
intptr_t RunModalDialog(const DialogTemplate *t, WindowId owner, WindowProc proc, intptr_t param)
{
    if (t == nullptr || !WindowDisplayAvailable()) return -1;
    int32_t sw = 0, sh = 0;
    WindowScreenSize(&sw, &sh);
    // Centred across, but with a third of the spare height above: 1024 minus 424 leaves 600, so y
    // = 200. The clamps keep the top left corner on screen when the dialog is larger than the
    // screen.
    int32_t x = (sw - t->width) / 2, y = (sh - t->height) / 3;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    WindowRecord *ownerTop = FindTopLevelRecord(owner);
    WindowCreation c{kClassDialog,
                     0,
                     t->title,
                     WindowRect{y, x, y + t->height, x + t->width},
                     0,
                     ownerTop != nullptr ? ownerTop->id : 0,
                     0,
                     proc,
                     nullptr};
    WindowId dialog = CreateWindowOf(&c);
    WindowRecord *d = FindWindowRecord(dialog);
    if (d == nullptr) return -1;
    d->okId = t->okId;
    d->cancelId = t->cancelId;
    d->modal = true;
    intptr_t cancelResult = t->cancelId;
    // The controls must exist before kMsgInitDialog, as its handler may fill them in.
    CreateControls(dialog, t);
    intptr_t wantsFocus = SendWindowMessage(dialog, kMsgInitDialog, 0, param);
    d = FindWindowRecord(dialog);
    if (d == nullptr) return cancelResult;
    // A nonzero answer asks for the default focus, the first tab stop, unless the handler has
    // already placed it.
    if (wantsFocus != 0 && d->focus == 0) MoveFocus(d, 1);
    bool ownerWasEnabled = false;
    WindowId ownerId = 0;
    // Found again by id, since the init handler may have destroyed the owner.
    ownerTop = FindWindowRecord(c.owner);
    if (ownerTop != nullptr) {
        ownerId = ownerTop->id;
        // The old state is saved instead of assuming true: an owner that was already disabled
        // stays so after this dialog.
        ownerWasEnabled = ownerTop->enabled;
        ownerTop->enabled = false;
    }
    d = FindWindowRecord(dialog);
    // The init handler may have ended the dialog already; then it is never shown.
    if (d != nullptr && !d->ended) ShowWindowOf(dialog, true);
    RunDialogLoop(dialog);
    d = FindWindowRecord(dialog);
    intptr_t result = d != nullptr ? d->result : cancelResult;
    WindowRecord *o = FindWindowRecord(ownerId);
    if (o != nullptr) {
        // The owner is enabled and raised before the dialog is destroyed, so there is a usable
        // window to return to.
        o->enabled = ownerWasEnabled;
        RaiseWindowOf(ownerId);
    }
    DestroyWindowOf(dialog);
    return result;
}

// Marks the dialog as ended and hides it, but does not destroy it: RunModalDialog still reads the
// result and destroys the window after its loop. The dialog's own handlers can therefore call
// this. The first result stands; later calls are ignored.
void EndModalDialog(WindowId dialog, intptr_t result)
{
    WindowRecord *d = FindWindowRecord(dialog);
    if (d == nullptr || d->ended) return;
    d->ended = true;
    d->result = result;
    WindowId open = OpenDropList();
    // A drop list or mouse capture that belongs to the dialog must not outlast it, or input would
    // keep going to a hidden window.
    if (open != 0 && WindowOwnerOf(open) == dialog) CloseOpenDropList();
    if (MouseCaptureWindow() != 0 && WindowTopLevelOf(MouseCaptureWindow()) == dialog)
        ReleaseMouseCapture();
    ShowWindowOf(dialog, false);
}

bool ModalDialogEnded(WindowId dialog)
{
    WindowRecord *d = FindWindowRecord(dialog);
    // A window that no longer exists counts as ended, so a loop that tests this cannot wait for it
    // forever.
    return d == nullptr || d->ended;
}
