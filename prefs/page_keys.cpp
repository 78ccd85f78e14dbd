#include "prefs/page_keys.h"

#include "aliases/user_notices.h"
#include "prefs/alias_page_ids.h"
#include "prefs/page_actions.h"
#include "prefs/page_removal.h"

namespace {

struct watched_control_record {
    int id;
    WNDPROC proc;
};

watched_control_record watched[] = {
    {IDC_ALIAS, nullptr}, {IDC_EXPANSION, nullptr}, {IDC_ADD, nullptr}, {IDC_REMOVE, nullptr}, {IDC_CLEAR, nullptr}};

WNDPROC original_proc(HWND control) {
    int id = GetDlgCtrlID(control);
    for (const auto& entry : watched) {
        if (entry.id == id) {
            return entry.proc;
        }
    }
    return nullptr;
}

bool is_box(HWND control) {
    int id = GetDlgCtrlID(control);
    return id == IDC_ALIAS || id == IDC_EXPANSION;
}

bool is_dialog(HWND window) {
    char class_name[16] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    return lstrcmpA(class_name, "#32770") == 0;
}

// Enter in a box, or Ctrl+Z: the page's own key.
bool takes_key(HWND control, WPARAM key) {
    HWND page = GetParent(control);
    if (key == VK_RETURN) {
        return is_box(control) && enter_is_the_pages(page);
    }
    if (key == 'Z' && control_key_down()) {
        bool box_can_undo = is_box(control) && SendMessageA(control, EM_CANUNDO, 0, 0);
        return !box_can_undo && removal_undoable();
    }
    return false;
}

void act_on_key(HWND control, WPARAM key) {
    HWND page = GetParent(control);
    // What the action finds to tell is shown over the page once it is done.
    notice_scope_record scope(page);
    if (key == VK_RETURN) {
        add_from_boxes(page);
    } else {
        undo_last_removal(page);
    }
}

LRESULT CALLBACK watched_control_proc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
    WNDPROC proc = original_proc(control);
    try {
        switch (message) {
        case WM_GETDLGCODE: {
            // A dialog's keyboard handling asks before it takes Enter for the
            // default button.
            const MSG* key = reinterpret_cast<const MSG*>(lparam);
            if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN && takes_key(control, VK_RETURN)) {
                return CallWindowProcA(proc, control, message, wparam, lparam) | DLGC_WANTALLKEYS;
            }
            break;
        }
        case WM_KEYDOWN:
            if (takes_key(control, wparam)) {
                act_on_key(control, wparam);
                return 0;
            }
            break;
        case WM_CHAR:
            // The Enter taken above, and Ctrl+Z's character: no beep, no
            // undo of the box's.
            if ((wparam == '\r' && takes_key(control, VK_RETURN)) || (wparam == 0x1A && !is_box(control))) {
                return 0;
            }
            break;
        default:
            break;
        }
    } catch (...) {
        // The control goes on with its own handling.
    }
    return CallWindowProcA(proc, control, message, wparam, lparam);
}

}  // namespace

void watch_page_keys(HWND page) {
    for (auto& entry : watched) {
        HWND control = GetDlgItem(page, entry.id);
        if (!control) {
            continue;
        }
        WNDPROC previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watched_control_proc)));
        // A page made again finds its controls' class procedures, not ours.
        if (previous != &watched_control_proc) {
            entry.proc = previous;
        }
    }
}

bool enter_is_the_pages(HWND page) {
    HWND top = GetAncestor(page, GA_ROOT);
    for (HWND window = GetParent(page); window; window = window == top ? nullptr : GetParent(window)) {
        // Only a dialog is asked: another window's WM_USER may mean
        // anything.
        if (!is_dialog(window)) {
            continue;
        }
        LRESULT answer = SendMessageA(window, DM_GETDEFID, 0, 0);
        if (HIWORD(answer) != DC_HASDEFID) {
            continue;
        }
        HWND button = GetDlgItem(window, LOWORD(answer));
        if (button && IsWindowVisible(button) && IsWindowEnabled(button)) {
            return false;
        }
    }
    return true;
}

bool control_key_down() {
    return GetKeyState(VK_CONTROL) < 0;
}
