// The page's dialog template as the DLL carries it: a dialog made from it by
// Windows, with no procedure of the page's, compared with a table of the
// controls' ids, classes, texts and styles, in tab order; the controls lie
// on the page, none over another.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <iterator>

#include "prefs/alias_page_ids.h"
#include "tests/windows/plugin_fixture.h"

namespace {

using prefs_template = plugin_test;

struct control_case {
    int id;
    std::string class_name;
    std::string text;
    unsigned style;
};

const std::string edit_class = "Edit", button_class = "Button", static_class = "Static";
const unsigned edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
const unsigned button_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
const unsigned label_style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
// Owner data: the list asks the page for its texts. Tab reaches it.
const unsigned list_style =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_EDITLABELS | LVS_ALIGNLEFT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;

const control_case expected_controls[] = {
    {IDC_ALIAS_LIST, "SysListView32", "", list_style},
    {IDC_ALIAS, edit_class, "", edit_style},
    {IDC_EXPANSION, edit_class, "", edit_style},
    {IDC_ADD, button_class, "Add", button_style},
    {IDC_REMOVE, button_class, "Remove", button_style},
    {IDC_CLEAR, button_class, "Clear", button_style},
    {-1, static_class, "Alias:", label_style},
    {-1, static_class, "Expansion:", label_style},
};

BOOL CALLBACK note_language(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    return TRUE;
}

TEST_F(prefs_template, dialog_9_is_the_page_in_english_only) {
    std::vector<WORD> languages;
    EnumResourceLanguagesA(stand_in_host.module, reinterpret_cast<LPCSTR>(RT_DIALOG), MAKEINTRESOURCEA(IDD_ALIAS_PAGE),
                           note_language, reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(languages, std::vector<WORD>{1033});
    EXPECT_EQ(IDD_ALIAS_PAGE, 9);
}

INT_PTR CALLBACK plain_dialog_proc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// The rectangle of dialog units as pixels of this dialog, as the dialog
// manager places a control: its corner and its size each converted.
RECT pixels_of(HWND dialog, int x, int y, int width, int height) {
    RECT corner = {x, y, 0, 0};
    RECT size = {width, height, 0, 0};
    MapDialogRect(dialog, &corner);
    MapDialogRect(dialog, &size);
    return {corner.left, corner.top, corner.left + size.left, corner.top + size.top};
}

// The fixed head of an extended dialog template, as the resource holds it.
#pragma pack(push, 1)
struct dialog_head_record {
    WORD version;
    WORD signature;
    DWORD help_id;
    DWORD extended_style;
    DWORD style;
    WORD controls;
    short x, y, width, height;
};
#pragma pack(pop)

std::string window_class(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string window_text(HWND window) {
    char text[64] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST_F(prefs_template, the_dialog_made_from_template_9_has_the_stated_controls) {
    HWND parent = CreateWindowExA(0, "Static", "", WS_OVERLAPPEDWINDOW, 0, 0, 800, 700, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND page = CreateDialogParamA(stand_in_host.module, MAKEINTRESOURCEA(IDD_ALIAS_PAGE), parent,
                                   &plain_dialog_proc, 0);
    ASSERT_NE(page, nullptr);

    // The template's head: its style as written (the made dialog drops the
    // system menu of a child without caption), and its size.
    HRSRC found = FindResourceExA(stand_in_host.module, reinterpret_cast<LPCSTR>(RT_DIALOG),
                                  MAKEINTRESOURCEA(IDD_ALIAS_PAGE), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(found, nullptr);
    ASSERT_GE(SizeofResource(stand_in_host.module, found), sizeof(dialog_head_record));
    dialog_head_record head;
    std::memcpy(&head, LockResource(LoadResource(stand_in_host.module, found)), sizeof head);
    EXPECT_EQ(head.version, 1u);
    EXPECT_EQ(head.signature, 0xFFFFu) << "an extended template";
    EXPECT_EQ(head.help_id, 0u);
    EXPECT_EQ(head.extended_style, 0u);
    EXPECT_EQ(head.style, static_cast<DWORD>(WS_CHILD | WS_SYSMENU | DS_CONTROL | DS_SETFONT | DS_FIXEDSYS));
    EXPECT_EQ(head.controls, std::size(expected_controls));
    EXPECT_EQ(head.x, 0);
    EXPECT_EQ(head.y, 0);
    EXPECT_EQ(head.width, 257);
    EXPECT_EQ(head.height, 250);

    // A hidden child without caption or frame, that the host's tab order
    // goes into.
    auto style = static_cast<unsigned>(GetWindowLongA(page, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_POPUP | WS_CAPTION | WS_THICKFRAME),
              static_cast<unsigned>(WS_CHILD));
    EXPECT_TRUE(GetWindowLongA(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) << "DS_CONTROL";
    EXPECT_EQ(GetMenu(page), nullptr);
    EXPECT_EQ(window_class(page), "#32770") << "the dialog class, none of its own";
    EXPECT_EQ(window_text(page), "");
    RECT client;
    GetClientRect(page, &client);
    RECT stated = pixels_of(page, 0, 0, 257, 250);
    EXPECT_EQ(client.right, stated.right) << "257 dialog units wide";
    EXPECT_EQ(client.bottom, stated.bottom) << "250 dialog units high";

    // The font the template names: 8 points, normal weight, upright.
    auto font = reinterpret_cast<HFONT>(SendMessageA(page, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA face = {};
    ASSERT_NE(GetObjectA(font, sizeof face, &face), 0);
    HDC screen = GetDC(nullptr);
    int points_high = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(face.lfHeight, points_high);
    EXPECT_EQ(face.lfWeight, 400);
    EXPECT_EQ(face.lfItalic, 0);
    EXPECT_EQ(face.lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(face.lfFaceName, "MS Shell Dlg");

    // The controls, in tab order, each as stated.
    std::vector<RECT> places;
    size_t i = 0;
    for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT), ++i) {
        if (i >= std::size(expected_controls)) {
            ADD_FAILURE() << "a control more than stated: " << window_class(control);
            continue;
        }
        const control_case& expected = expected_controls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " " + expected.text);
        EXPECT_EQ(GetDlgCtrlID(control), expected.id);
        EXPECT_EQ(window_class(control), expected.class_name);
        EXPECT_EQ(window_text(control), expected.text);
        // A stated border is drawn sunken: the box and the list make their
        // WS_BORDER the extended style WS_EX_CLIENTEDGE.
        auto control_style = static_cast<unsigned>(GetWindowLongA(control, GWL_STYLE));
        auto extended = static_cast<unsigned>(GetWindowLongA(control, GWL_EXSTYLE)) & ~WS_EX_NOPARENTNOTIFY;
        if ((expected.style & WS_BORDER) && !(control_style & WS_BORDER) && (extended & WS_EX_CLIENTEDGE)) {
            control_style |= WS_BORDER;
            extended &= ~WS_EX_CLIENTEDGE;
        }
        EXPECT_EQ(control_style, expected.style);
        EXPECT_EQ(extended, 0u) << "no other extended style";
        RECT at;
        GetWindowRect(control, &at);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&at), 2);
        RECT on_page = {};
        IntersectRect(&on_page, &at, &client);
        EXPECT_TRUE(EqualRect(&on_page, &at)) << "on the page";
        for (const RECT& other : places) {
            RECT both = {};
            EXPECT_FALSE(IntersectRect(&both, &at, &other)) << "over another control";
        }
        places.push_back(at);
    }
    EXPECT_EQ(i, std::size(expected_controls)) << "every stated control, and no other";
    DestroyWindow(page);
    DestroyWindow(parent);
}

}  // namespace
