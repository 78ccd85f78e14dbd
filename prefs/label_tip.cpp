/*
 * Subclasses the list window and drives one tracking tooltip from its mouse messages. A move is
 * hit-tested to a cell, the cell's visible width is compared with its text's width, and the tip is
 * placed over the cell or hidden. The functions share the single label_tip record, so one list is
 * served at a time. Messages go on to the list's former procedure whatever the tip did.
 */
#include "prefs/label_tip.h"

#include <commctrl.h>

#include <string>

#include "prefs/alias_list.h"
#include "prefs/page_rows.h"

namespace {

// A tip shows at most this many bytes of a text; the boxes show all of it.
constexpr size_t tip_text_limit = 2000;
// Room the list leaves on either side of a cell's text.
constexpr int cell_margin = 6;

struct label_tip_record {
    HWND list = nullptr;
    HWND tip = nullptr;
    WNDPROC list_proc = nullptr;
    int row = -1;  // the cell the tip shows, -1 for none
    int column = -1;
    std::string text;
};

label_tip_record label_tip;

// The tooltip control finds a tool by hwnd and uId together, so both must come out the same for
// each message as when attach_label_tip added the tool.
TTTOOLINFOA tip_tool(char* text) {
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = GetParent(label_tip.list);
    tool.uId = reinterpret_cast<UINT_PTR>(label_tip.list);
    tool.lpszText = text;
    return tool;
}

void hide_tip() {
    label_tip.row = label_tip.column = -1;
    TTTOOLINFOA tool = tip_tool(nullptr);
    SendMessageA(label_tip.tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

// The part of the cell the list shows, in the list's client coordinates.
RECT visible_cell(HWND list, int row, int column) {
    RECT cell = {};
    // LVM_GETSUBITEMRECT reads its inputs from the rectangle it fills: top is the column, left the
    // part wanted. LVIR_BOUNDS would give the whole row for column 0.
    cell.top = column;
    cell.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    RECT client;
    GetClientRect(list, &client);
    RECT visible = {};
    IntersectRect(&visible, &cell, &client);
    return visible;
}

int text_width(HWND list, const std::string& text) {
    HDC device = GetDC(list);
    // A fresh device context holds the system font, so measuring needs the list's own.
    HGDIOBJ old_font = SelectObject(device, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32A(device, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(device, old_font);
    ReleaseDC(list, device);
    return size.cx;
}

void show_tip(HWND list, int row, int column) {
    std::string text = record_cell_text(row_record(row), column);
    RECT cell = visible_cell(list, row, column);
    // A text 100 pixels wide needs 112: with 110 visible the tip shows, with 112 it does not.
    if (text.empty() || IsRectEmpty(&cell) || text_width(list, text) + 2 * cell_margin <= cell.right - cell.left) {
        hide_tip();
        return;
    }
    label_tip.row = row;
    label_tip.column = column;
    // A text of 2500 bytes becomes its first 1997 and three dots, 2000 in all.
    label_tip.text = text.size() > tip_text_limit ? text.substr(0, tip_text_limit - 3) + "..." : text;
    TTTOOLINFOA tool = tip_tool(&label_tip.text[0]);
    SendMessageA(label_tip.tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    POINT corner = {cell.left, cell.top};
    ClientToScreen(list, &corner);
    SendMessageA(label_tip.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(corner.x, corner.y));
    SendMessageA(label_tip.tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void on_mouse_move(HWND list, LPARAM where) {
    LVHITTESTINFO hit = {};
    // LOWORD is unsigned: the cast turns 65531 back into -5, a point left of the client area.
    hit.pt.x = static_cast<short>(LOWORD(where));
    hit.pt.y = static_cast<short>(HIWORD(where));
    SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.iItem == label_tip.row && hit.iSubItem == label_tip.column) {
        return;
    }
    // Windows drops the request once WM_MOUSELEAVE is posted, so it is made again here.
    TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE, list, 0};
    TrackMouseEvent(&leave);
    if (hit.iItem < 0 || !(hit.flags & LVHT_ONITEM)) {
        hide_tip();
        return;
    }
    show_tip(list, hit.iItem, hit.iSubItem);
}

LRESULT CALLBACK watched_list_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
    try {
        switch (message) {
        case WM_MOUSEMOVE:
            on_mouse_move(list, lparam);
            break;
        // A tracked tip stays at its screen position until told otherwise, so it is hidden before
        // the list scrolls or acts on a key or click.
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_MOUSEWHEEL:
            hide_tip();
            break;
        default:
            break;
        }
    } catch (...) {
        // The list goes on without its tip.
    }
    return CallWindowProcA(label_tip.list_proc, list, message, wparam, lparam);
}

}  // namespace

void attach_label_tip(HWND page, HWND list) {
    if (!list) {
        return;
    }
    label_tip = label_tip_record{};
    label_tip.list = list;
    label_tip.tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, page, nullptr,
                                    reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(page, GWLP_HINSTANCE)), nullptr);
    if (!label_tip.tip) {
        return;
    }
    TTTOOLINFOA tool = tip_tool(const_cast<char*>(""));
    SendMessageA(label_tip.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    // Long texts wrap at half the screen's width.
    SendMessageA(label_tip.tip, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN) / 2);
    label_tip.list_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watched_list_proc)));
}

void destroy_label_tip() {
    if (label_tip.tip) {
        DestroyWindow(label_tip.tip);
    }
    // list_proc is null when no tip could be made, as the list was then never subclassed.
    if (label_tip.list && IsWindow(label_tip.list) && label_tip.list_proc) {
        SetWindowLongPtrA(label_tip.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(label_tip.list_proc));
    }
    // With the record emptied, a second call finds nothing to undo.
    label_tip = label_tip_record{};
}
