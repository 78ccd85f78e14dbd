// What the user does on the page, in the stand-in host's preferences window:
// picking rows with the mouse, Add, Remove and Clear, and every refusal.
// After each action the list, the host's registrations and alias.txt must
// all hold the same aliases in the same order.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "host/prefs_window.h"
#include "prefs/alias_page_ids.h"
#include "tests/windows/prefs_page_driver.h"

namespace {

// In file order, which is also the order of the rows: the tests' row numbers 0 to 3 mean /brb,
// /hi, /sig and /ty until something is added, replaced or removed.
const alias_list file_aliases = {
    {"/brb", "be right back"}, {"/hi", "Hello there!"}, {"/sig", "-- me"}, {"/ty", "thank you"}};

class prefs_dialog : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        write_file_bytes(alias_file(), alias_file_of(file_aliases));
        load_and_start();
        window = open_preferences_window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(IsWindow(page_window()));
        clear_requests();
        shown = activation_mark();
    }
    void TearDown() override {
        // The error and question helpers take boxes out of the watcher as they read them, so what
        // is left here is a box the test did not ask about.
        EXPECT_TRUE(boxes.take().empty()) << "a message box that no case expected";
        // The plug-in is stopped, unloaded and freed while the host's window still stands; the
        // window goes last.
        plugin_test::TearDown();
        DestroyWindow(window);
    }

    // The list shows the table, the host holds it, and alias.txt holds it.
    void expect_aliases(const alias_list& expected) {
        EXPECT_EQ(listed_rows(), expected);
        EXPECT_EQ(registered_aliases(), expected);
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(expected));
    }
    std::vector<std::string> error_texts() { return error_boxes(boxes, probe); }
    // The page made afresh over an alias.txt of these aliases.
    void reopen_with(const alias_list& aliases) {
        stop_and_unload();
        write_file_bytes(alias_file(), alias_file_of(aliases));
        load_and_start();
        ASSERT_NE(open_preferences_window(), nullptr);
        shown = activation_mark();
    }
    void expect_boxes(const std::string& name, const std::string& expansion) {
        EXPECT_EQ(box_text(IDC_ALIAS), name);
        EXPECT_EQ(box_text(IDC_EXPANSION), expansion);
    }

    HWND window = nullptr;
    int shown = 0;  // activation_mark() once the window was shown
    message_box_watcher boxes;
    message_box_probe probe;
};

using texts = std::vector<std::string>;

// Appends, as the table does both for a new alias and for a replaced one. Combined with without(),
// it gives the expected result of a replacement: with(without(list, "/brb"), "/brb", "new") moves
// /brb to the end.
alias_list with(alias_list aliases, const std::string& name, const std::string& expansion) {
    aliases.emplace_back(name, expansion);
    return aliases;
}

// Takes out the first alias whose name matches in exact case; a name that is not there leaves the
// list as it was. The list is passed by value, so the caller's stays whole.
alias_list without(alias_list aliases, const std::string& name) {
    for (auto it = aliases.begin(); it != aliases.end(); ++it) {
        if (it->first == name) {
            aliases.erase(it);
            break;
        }
    }
    return aliases;
}

// "/alias0" to "/alias599", for count 600, in that order.
alias_list numbered_aliases(int count) {
    alias_list aliases;
    for (int i = 0; i < count; ++i) {
        aliases.emplace_back("/alias" + std::to_string(i), "text " + std::to_string(i));
    }
    return aliases;
}

// The names of the rows, top to bottom.
std::vector<std::string> listed_names() {
    std::vector<std::string> names;
    for (const auto& row : listed_rows()) {
        names.push_back(row.first);
    }
    return names;
}

// The rows are taken out of order, so each click must replace what the one before it copied. The
// empty log shows that picking concerns the page alone and sends the host nothing.
TEST_F(prefs_dialog, a_click_on_a_row_copies_its_alias_into_the_boxes) {
    for (int row : {2, 0, 3}) {
        SCOPED_TRACE(row);
        click_row(row);
        expect_boxes(file_aliases[row].first, file_aliases[row].second);
        EXPECT_EQ(selected_rows(), std::vector<int>{row});
    }
    EXPECT_TRUE(stand_in_host.requests.empty());
}

TEST_F(prefs_dialog, a_click_that_selects_no_row_empties_the_boxes_and_picks_nothing) {
    click_row(1);
    click_below_rows();
    expect_boxes("", "");
    EXPECT_TRUE(selected_rows().empty());
    // Remove goes by the pick, not by the row clicked earlier: /hi was picked, then dropped, so
    // there is nothing to delete.
    press(IDC_REMOVE);
    EXPECT_EQ(error_texts(), texts{"No alias selected to be deleted!"});
    expect_aliases(file_aliases);
}

TEST_F(prefs_dialog, with_several_rows_selected_a_click_picks_the_first_from_the_top) {
    click_row(1);
    // The row clicked last is 3, /ty, yet the boxes must show row 1, /hi: position in the list
    // decides, not the order of the clicks.
    click_row(3, MK_CONTROL);
    EXPECT_EQ(selected_rows(), (std::vector<int>{1, 3}));
    expect_boxes("/hi", "Hello there!");
}

TEST_F(prefs_dialog, the_pick_follows_the_highlight_moved_with_the_keyboard) {
    click_row(1);
    SetFocus(page_list());
    press_key(page_list(), VK_DOWN);
    EXPECT_EQ(selected_rows(), std::vector<int>{2});
    expect_boxes("/sig", "-- me");
    // From row 2 down to 3, then up to 2 and 1. Checking only at the end shows that the boxes keep
    // pace with several moves in a row. End then goes to row 3, and Remove must take /ty, the row
    // reached by key, not /hi, the one clicked.
    press_key(page_list(), VK_DOWN);
    press_key(page_list(), VK_UP);
    press_key(page_list(), VK_UP);
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    expect_boxes("/hi", "Hello there!");
    press_key(page_list(), VK_END);
    expect_boxes("/ty", "thank you");
    press(IDC_REMOVE);
    EXPECT_TRUE(error_texts().empty());
    expect_aliases(without(file_aliases, "/ty"));
    EXPECT_TRUE(selected_rows().empty());
}

TEST_F(prefs_dialog, a_highlight_moved_by_the_mouse_is_picked_too) {
    // The steps build on one another, each starting from the highlight the one before it left. The
    // shift click reaches from row 0, because the control click before it, though it took that
    // row's highlight away, left it as the row to extend from; 0 to 3 is the whole list.
    struct {
        const char* what;
        void (*act)();
        std::vector<int> highlighted;
        std::string name, expansion;
    } steps[] = {
        {"a click on the expansion cell selects the whole row", [] { click_cell(2, 1); }, {2}, "/sig", "-- me"},
        {"a control click adds a row above: the first from the top is picked",
         [] { click_row(0, MK_CONTROL); }, {0, 2}, "/brb", "be right back"},
        {"a control click takes the top row away again", [] { click_row(0, MK_CONTROL); }, {2}, "/sig", "-- me"},
        {"a shift click highlights the rows from the last one clicked", [] { click_row(3, MK_SHIFT); },
         {0, 1, 2, 3}, "/brb", "be right back"},
        {"a click below the rows picks nothing", [] { click_below_rows(); }, {}, "", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(selected_rows(), step.highlighted);
        expect_boxes(step.name, step.expansion);
    }
    EXPECT_TRUE(stand_in_host.requests.empty());
}

int text_width(const std::string& text) {
    HDC device = GetDC(page_list());
    // A fresh device context holds the system's default font, so the list's own must be selected
    // for the width to be the one drawn. The old font goes back in before the context is released.
    HGDIOBJ old_font = SelectObject(device, reinterpret_cast<HFONT>(SendMessageA(page_list(), WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32A(device, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(device, old_font);
    ReleaseDC(page_list(), device);
    return size.cx;
}

TEST_F(prefs_dialog, a_cut_text_shows_whole_in_a_tip_over_its_cell) {
    // 60 characters after the opening words are too wide for the list, and 40 are too wide for the
    // name column, while the other texts fit. Both columns are thus tried with a cut text and with
    // a whole one.
    const std::string signature = "-- sent from the desk of " + std::string(60, 's');
    const std::string long_name = "/" + std::string(40, 'n');
    stop_and_unload();
    write_file_bytes(alias_file(), alias_file_of({{"/hi", "Hello there!"}, {"/sig", signature}, {long_name, "x"}}));
    load_and_start();
    ASSERT_NE(open_preferences_window(), nullptr);
    struct {
        const char* what;
        int row, column;
        std::string tip;  // "" for none
    } cases[] = {
        {"a text the list shows whole", 0, 1, ""},
        {"an expansion cut by the list's edge", 1, 1, signature},
        {"a short name", 1, 0, ""},
        {"a name cut by its column", 2, 0, long_name},
        {"an expansion that fits", 2, 1, ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        hover_cell(item.row, item.column);
        std::vector<shown_tip_record> tips = shown_tips();
        if (item.tip.empty()) {
            // The text of the first tip is read only if the check fails, that is, when there is
            // one.
            EXPECT_TRUE(tips.empty()) << tips.front().text;
            continue;
        }
        ASSERT_EQ(tips.size(), 1u);
        // The tip gives out at most 79 bytes of its text; it is as wide as the whole.
        ASSERT_FALSE(tips[0].text.empty());
        // Compares as many bytes as the tip gave out, so a shortened text passes if it is the
        // beginning of the right one; the width below shows that the tip itself was laid out for
        // the whole.
        EXPECT_EQ(item.tip.substr(0, tips[0].text.size()), tips[0].text);
        EXPECT_GE(tips[0].rect.right - tips[0].rect.left, text_width(item.tip));
        RECT cell = {};
        // LVM_GETSUBITEMRECT takes its input in the rectangle it fills: the column in top, the
        // part wanted in left. The answer is in the list's client coordinates.
        cell.top = item.column;
        cell.left = LVIR_LABEL;
        SendMessageA(page_list(), LVM_GETSUBITEMRECT, item.row, reinterpret_cast<LPARAM>(&cell));
        // Turns the rectangle, taken as two points, into screen coordinates, in which the tip's
        // rectangle is compared.
        MapWindowPoints(page_list(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
        EXPECT_NEAR(tips[0].rect.top, cell.top, 2) << "over the cell";
        EXPECT_NEAR(tips[0].rect.left, cell.left, 2) << "over the cell";
    }
    SendMessageA(page_list(), WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(shown_tips().empty()) << "gone with the mouse";
}

// A text longer than the list shows, or than the boxes took before, goes
// through the boxes whole: nothing stored is shorter than what is shown.
TEST_F(prefs_dialog, texts_of_any_length_go_through_the_boxes_whole) {
    // 40,000 characters are more than the 32,767 an edit control takes from typing unless told
    // otherwise, so a box left at its default limit would cut the text.
    const std::string long_text(40000, 'e');
    const std::string signature = "-- " + std::string(120, 's');
    stop_and_unload();
    const alias_list aliases = {{"/long", long_text}, {"/sig", signature}};
    write_file_bytes(alias_file(), alias_file_of(aliases));
    load_and_start();
    ASSERT_NE(open_preferences_window(), nullptr);
    click_row(0);
    expect_boxes("/long", long_text);
    press(IDC_ADD);
    EXPECT_TRUE(error_texts().empty());
    // Adding /long under its own name replaces it, which moves it to the end: row 0 is now /sig.
    expect_aliases({{"/sig", signature}, {"/long", long_text}});
    click_row(0);
    expect_boxes("/sig", signature);
    // Typed rather than set, as an edit control's limit holds for typing and pasting but not for
    // text set by a program.
    type_into_box(IDC_EXPANSION, long_text + "!");
    EXPECT_EQ(box_text(IDC_EXPANSION), long_text + "!") << "typed and pasted texts are not cut either";
    // The name no longer matches the /sig copied from the row, so Add makes a third alias and /sig
    // stays unchanged.
    type_into_box(IDC_ALIAS, "/" + std::string(300, 'n'));
    press(IDC_ADD);
    EXPECT_TRUE(error_texts().empty());
    expect_aliases({{"/sig", signature}, {"/long", long_text}, {"/" + std::string(300, 'n'), long_text + "!"}});
}

// Each refusal keeps its first line and says why, and what to do, on the
// next; the boxes keep what was typed, Unicode included, and nothing else
// changes.
TEST_F(prefs_dialog, refused_adds_say_why_and_change_nothing) {
    // The expected messages are built here in full, so every word of a box is checked, including
    // the name as the page would store it, with its "/" in front.
    const std::string adding = "Error adding alias!\n";
    const std::string no_name = "Cannot add NULL alias\nType the alias's name in the Alias box.";
    const std::string unstorable =
        " holds a line break, the byte 0x1A or a closing carriage return, which alias.txt cannot keep.";
    const std::string text_unstorable =
        adding + "The text holds a line break, the byte 0x1A or a closing carriage return, which alias.txt cannot keep.";
    auto no_expansion = [](const std::string& name) {
        return "Can't add an alias without an expansion\nType the text that " + name + " is to send in the Expansion box.";
    };
    auto space = [&](const std::string& name) {
        return adding + "\"" + name + "\" has a space, and an alias name cannot contain one. Type another name.";
    };
    auto command = [&](const std::string& name) {
        return adding + name + " is a command of the plug-in and cannot be an alias. Type another name.";
    };
    // The message names the code page in use, so the expected text is built with GetACP() and
    // holds on any system code page that lacks the character.
    auto lacking = [&](const char* box, const char* character) {
        return adding + "The " + box + " holds the character " + character + ", which the Windows code page " +
               std::to_string(GetACP()) + " cannot hold, and alias.txt holds only that code page. Type it without "
               "that character.";
    };
    // Several cases fit more than one refusal and settle which is told: a missing name comes
    // before a missing expansion, and a missing expansion before a space in the name. The cases
    // with /brb and "hi" matter most, because a replacement that removed the old alias before it
    // checked the new text would lose it.
    struct {
        const char* what;
        std::wstring name, expansion;  // set as Unicode, as typed
        std::string message;
    } cases[] = {
        {"both boxes empty: one box only", L"", L"", no_name},
        {"no name", L"", L"x", no_name},
        {"a \"/\" alone names nothing", L"/", L"x", no_name},
        {"no expansion", L"afk", L"", no_expansion("/afk")},
        {"no expansion for an existing alias", L"/brb", L"", no_expansion("/brb")},
        {"a new alias the file cannot hold", L"afk", L"away\x1a", text_unstorable},
        {"a new name the file cannot hold", L"af\x1ak", L"away", adding + "/af\x1ak" + unstorable + " Type another name."},
        {"an existing alias is not removed for an expansion the file cannot hold", L"/brb", L"back\x1a soon",
         text_unstorable},
        {"likewise typed without its \"/\"", L"hi", L"\x1a", text_unstorable},
        {"a name with a space could never be sent", L"my sig", L"x", space("/my sig")},
        {"a space at its end would look like another alias", L"brb ", L"x", space("/brb ")},
        {"blanks alone", L"  ", L"x", space("/  ")},
        {"with its \"/\"", L"/ sig", L"x", space("/ sig")},
        {"a missing expansion is told first", L"my sig", L"", no_expansion("/my sig")},
        {"a command's name", L"listalias", L"x", command("/listalias")},
        {"a command's name in another letter case", L"/ListAlias", L"ok list", command("/ListAlias")},
        {"another one", L"ADDALIAS", L"oops", command("/ADDALIAS")},
        {"a text the code page cannot hold is never stored as \"?\"", L"jp", L"\u65e5\u672c\u8a9e",
         lacking("expansion", "U+65E5")},
        {"nor as a look-alike", L"macron", L"m\u0101ori", lacking("expansion", "U+0101")},
        {"a character beyond the first 65,536", L"smile", L"ok \U0001F600", lacking("expansion", "U+1F600")},
        {"a name the code page cannot hold", L"\u65e5\u672c", L"hello", lacking("name", "U+65E5")},
    };
    // Picks /sig before the refusals, so that each of them can be seen to leave the highlight on
    // row 2 and the Remove at the end can show that the pick itself survived.
    click_row(2);
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        set_box_unicode(IDC_ALIAS, item.name);
        set_box_unicode(IDC_EXPANSION, item.expansion);
        press(IDC_ADD);
        EXPECT_EQ(error_box_texts(boxes, probe), texts{item.message});
        // Read back as Unicode, since a reading through the code page would turn the very
        // characters under test into others.
        EXPECT_EQ(box_text_unicode(IDC_ALIAS), item.name);
        EXPECT_EQ(box_text_unicode(IDC_EXPANSION), item.expansion);
        EXPECT_EQ(selected_rows(), std::vector<int>{2});
        expect_aliases(file_aliases);
    }
    // Checked once for all the cases: not even an unregister followed by a new registration of the
    // same alias was sent.
    EXPECT_TRUE(stand_in_host.requests.empty());
    SCOPED_TRACE("the pick outlived the refusals");
    press(IDC_REMOVE);
    expect_aliases(without(file_aliases, "/sig"));
}

// "/" and "//x", which an older version made and a command no longer makes:
// listed, sent, and removed on the page like any other alias.
TEST_F(prefs_dialog, an_alias_named_slash_or_double_slash_from_an_older_file_is_listed_sent_and_removed) {
    stop_and_unload();
    const alias_list aliases = {{"/", "slash"}, {"//x", "double"}, {"/hi", "Hello there!"}};
    write_file_bytes(alias_file(), alias_file_of(aliases));
    load_and_start();
    ASSERT_NE(open_preferences_window(), nullptr);
    expect_aliases(aliases);
    EXPECT_EQ(send_line("/").sent, "slash");
    EXPECT_EQ(send_line("//x").sent, "double");
    click_row(1);
    press(IDC_REMOVE);
    expect_aliases({{"/", "slash"}, {"/hi", "Hello there!"}});
    click_row(0);
    press(IDC_REMOVE);
    expect_aliases({{"/hi", "Hello there!"}});
    EXPECT_TRUE(error_texts().empty());
}

// A character of the code page is stored as the code page's byte.
TEST_F(prefs_dialog, a_unicode_text_of_the_code_page_is_stored_in_it) {
    // The expected bytes hold for code page 1252 alone: é is 0xE9, à is 0xE0, ô is 0xF4 and the
    // euro sign 0x80. Under another code page the test stops here.
    ASSERT_EQ(GetACP(), 1252u);
    set_box_unicode(IDC_ALIAS, L"caf\u00e9");
    set_box_unicode(IDC_EXPANSION, L"\u00e0 bient\u00f4t \u20ac");
    press(IDC_ADD);
    EXPECT_TRUE(error_texts().empty());
    expect_aliases(with(file_aliases, "/caf\xe9", "\xe0 bient\xf4t \x80"));
}

TEST_F(prefs_dialog, add_of_a_new_name_appends_the_alias_with_one_slash) {
    struct {
        // A "/" is put in front only where the name has none, so "//x" stays as typed. A tab is
        // not the space that is refused, and "/listaliases" merely begins like a command, so all
        // five are stored.
        std::string typed, stored;
    } cases[] = {{"afk", "/afk"}, {"/omw", "/omw"}, {"//x", "//x"}, {"Tab\tName", "/Tab\tName"}, {"/listaliases", "/listaliases"}};
    alias_list expected = file_aliases;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.typed);
        // Picks /hi before each Add, to show that a new name typed over a picked alias leaves that
        // alias alone, and that the pick is gone afterwards.
        click_row(1);
        clear_requests();
        fill_boxes(item.typed, "text of " + item.stored);
        press(IDC_ADD);
        EXPECT_TRUE(error_texts().empty());
        expected = with(expected, item.stored, "text of " + item.stored);
        expect_aliases(expected);
        // One registration and nothing else: the aliases already held are not sent again.
        ASSERT_EQ(request_names(), texts{"editAliasRegister"});
        EXPECT_EQ(stand_in_host.requests[0].name, item.stored);
        expect_boxes("", "");
        EXPECT_TRUE(selected_rows().empty());
        expect_focus(shown, page_control(IDC_ALIAS));
    }
    press(IDC_REMOVE);
    EXPECT_EQ(error_texts(), texts{"No alias selected to be deleted!"});
}

TEST_F(prefs_dialog, add_of_a_known_name_replaces_the_alias_however_the_name_is_typed) {
    struct {
        // Each case replaces what the one before it stored, so the name goes from /hi to /hi, /hi,
        // /HI and /Hi. The new spelling is kept even where it differs from the old one in case
        // alone.
        std::string typed, stored;
    } cases[] = {{"/hi", "/hi"}, {"hi", "/hi"}, {"/HI", "/HI"}, {"Hi", "/Hi"}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.typed);
        alias_list before = listed_rows();
        clear_requests();
        fill_boxes(item.typed, "hello as " + item.typed);
        press(IDC_ADD);
        EXPECT_TRUE(error_texts().empty());
        alias_list expected;
        std::string replaced;
        for (const auto& alias : before) {
            // Finds the alias to be replaced without regard to case, whichever spelling the last
            // round left, and notes that spelling: the unregister must name the alias as the host
            // knows it.
            if (lstrcmpiA(alias.first.c_str(), "/hi") == 0) {
                replaced = alias.first;
            } else {
                expected.push_back(alias);
            }
        }
        expected.emplace_back(item.stored, "hello as " + item.typed);
        expect_aliases(expected);
        // The old one goes first, so the host does not hold the two spellings at the same time.
        ASSERT_EQ(request_names(), (texts{"editAliasUnregister", "editAliasRegister"}));
        EXPECT_EQ(stand_in_host.requests[0].name, replaced);
        expect_boxes("", "");
        EXPECT_TRUE(selected_rows().empty()) << "nothing was picked";
    }
}

TEST_F(prefs_dialog, replacing_the_picked_alias_keeps_it_picked_in_its_new_row) {
    // The name stays in the Alias box from the click and only the expansion is changed, so Add
    // replaces the picked alias, which goes from row 0 to row 3.
    click_row(0);
    set_box(IDC_EXPANSION, "back soon");
    press(IDC_ADD);
    EXPECT_TRUE(error_texts().empty());
    alias_list expected = with(without(file_aliases, "/brb"), "/brb", "back soon");
    expect_aliases(expected);
    expect_boxes("", "");
    EXPECT_EQ(selected_rows(), std::vector<int>{3});
    // The focus stays on the button pressed, while after a new alias it goes to the Alias box.
    expect_focus(shown, page_control(IDC_ADD));
    press(IDC_REMOVE);
    expect_aliases(without(expected, "/brb"));
}

TEST_F(prefs_dialog, replacing_another_alias_than_the_picked_one_leaves_every_row_true) {
    // /brb is picked, but the boxes are filled for /sig. /sig moves from row 2 to the end and /ty
    // moves up; the pick must stay with /brb, which Remove then takes.
    click_row(0);
    fill_boxes("/sig", "-- the new me");
    press(IDC_ADD);
    EXPECT_TRUE(error_texts().empty());
    alias_list expected = with(without(file_aliases, "/sig"), "/sig", "-- the new me");
    expect_aliases(expected);
    EXPECT_EQ(selected_rows(), std::vector<int>{0}) << "/brb stays picked";
    press(IDC_REMOVE);
    expect_aliases(without(expected, "/brb"));
}

TEST_F(prefs_dialog, the_pick_follows_its_alias_when_the_list_is_filled_afresh) {
    click_row(2);
    send_prefs_event("prefsShow", 0, window);
    // Deleted while the page is hidden, so the rows above /sig are one fewer when the page shows
    // again. Its row goes from 2 to 1; a pick kept as a row number would now mean /ty.
    send_line("/delalias brb confirm");
    send_prefs_event("prefsShow", 1, window);
    EXPECT_EQ(listed_rows(), without(file_aliases, "/brb"));
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    expect_boxes("/sig", "-- me");
    press(IDC_REMOVE);
    expect_aliases(without(without(file_aliases, "/brb"), "/sig"));
}

TEST_F(prefs_dialog, a_picked_alias_that_has_gone_leaves_no_pick) {
    click_row(1);
    // The picked alias itself goes this time. /sig moves up into row 1, and neither the highlight
    // nor the pick may pass to it.
    send_line("/delalias hi confirm");
    send_prefs_event("prefsShow", 1, window);
    EXPECT_TRUE(selected_rows().empty());
    press(IDC_REMOVE);
    EXPECT_EQ(error_texts(), texts{"No alias selected to be deleted!"});
    expect_aliases(without(file_aliases, "/hi"));
}

TEST_F(prefs_dialog, remove_deletes_the_picked_alias_and_picks_nothing) {
    click_row(1);
    press(IDC_REMOVE);
    EXPECT_TRUE(error_texts().empty());
    alias_list expected = without(file_aliases, "/hi");
    expect_aliases(expected);
    ASSERT_EQ(request_names(), texts{"editAliasUnregister"});
    EXPECT_EQ(stand_in_host.requests[0].name, "/hi");
    expect_boxes("", "");
    EXPECT_TRUE(selected_rows().empty()) << "the row that moved up is not selected";
    expect_focus(shown, page_control(IDC_ALIAS));
    // Empties the log of the first removal, so the last check shows that Remove without a pick
    // sends nothing.
    clear_requests();
    press(IDC_REMOVE);
    EXPECT_EQ(error_texts(), texts{"No alias selected to be deleted!"});
    EXPECT_TRUE(stand_in_host.requests.empty());
}

// The rows are the table's own records: one the table releases while the
// page shows it must leave the rows before anything reads it again.
TEST_F(prefs_dialog, an_alias_deleted_while_its_row_shows_leaves_the_list_and_no_pick) {
    click_row(1);
    click_row(3, MK_CONTROL);
    send_line("/delalias hi confirm");
    send_line("/delalias ty confirm");
    // Drops the requests of the two deletions, so the empty log further down speaks for Remove
    // alone.
    clear_requests();
    // Paints the list at once, which makes it ask for the text of the rows in view: a row still
    // bound to a released record would be read here.
    RedrawWindow(page_list(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump_messages();
    alias_list left = without(without(file_aliases, "/hi"), "/ty");
    EXPECT_EQ(listed_rows(), left);
    EXPECT_TRUE(selected_rows().empty());
    press(IDC_REMOVE);
    EXPECT_EQ(error_texts(), texts{"No alias selected to be deleted!"});
    EXPECT_TRUE(stand_in_host.requests.empty());
    // Only /brb and /sig are left, so row 1 is /sig; picking and removing it shows that the rows
    // still match the table.
    click_row(1);
    expect_boxes("/sig", "-- me");
    press(IDC_REMOVE);
    expect_aliases({{"/brb", "be right back"}});
}

TEST_F(prefs_dialog, clear_empties_the_boxes_and_deselects) {
    click_row(2);
    press(IDC_CLEAR);
    expect_boxes("", "");
    EXPECT_TRUE(selected_rows().empty());
    expect_focus(shown, page_control(IDC_ALIAS));
    press(IDC_REMOVE);
    EXPECT_EQ(error_texts(), texts{"No alias selected to be deleted!"});
    // With no pick, every row is deselected.
    for (int row : {0, 3}) {
        LVITEMA item = {};
        // Only the bits in stateMask are changed, so the row gains the highlight and keeps its
        // other states.
        item.state = item.stateMask = LVIS_SELECTED;
        SendMessageA(page_list(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }
    fill_boxes("typed", "text");
    press(IDC_CLEAR);
    expect_boxes("", "");
    EXPECT_TRUE(selected_rows().empty());
    expect_aliases(file_aliases);
    EXPECT_TRUE(stand_in_host.requests.empty());
}

TEST_F(prefs_dialog, a_label_edited_in_place_renames_the_alias) {
    struct {
        // The last case differs from the current name in letter case alone: the alias must not be
        // refused for clashing with itself.
        std::string typed, stored;
    } cases[] = {{"/hello", "/hello"}, {"howdy", "/howdy"}, {"/HOWDY", "/HOWDY"}};
    std::string current = "/hi";
    alias_list expected = file_aliases;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.typed);
        clear_requests();
        int row = static_cast<int>(expected.size()) - 1;
        // The row is looked up afresh, because a rename moves the alias to the end: /hi starts in
        // row 1, and each later name is found in row 3.
        for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
            if (expected[i].first == current) {
                row = i;
            }
        }
        ASSERT_TRUE(edit_label(row, item.typed));
        EXPECT_TRUE(error_texts().empty());
        expected = with(without(expected, current), item.stored, "Hello there!");
        expect_aliases(expected);
        // The expansion goes along with the new name, and the host sees a single exchange of the
        // old record for the new one.
        ASSERT_EQ(request_names(), (texts{"editAliasUnregister", "editAliasRegister"})) << "one step of the table";
        EXPECT_EQ(stand_in_host.requests[0].name, current);
        current = item.stored;
    }
    SCOPED_TRACE("Add and Remove know the new name");
    // "howdy" gets its "/" and matches /HOWDY without regard to case, so Add replaces the renamed
    // alias rather than making a second one.
    fill_boxes("howdy", "Howdy!");
    press(IDC_ADD);
    expect_aliases(with(without(expected, "/HOWDY"), "/howdy", "Howdy!"));
}

TEST_F(prefs_dialog, a_label_edit_that_ends_unchanged_changes_nothing) {
    // Escape drops a name that would have been accepted; the other cases end with Enter and a name
    // that comes to no change. "hi" counts as the same because its "/" is put in before the
    // comparison.
    struct {
        const char* what;
        std::string typed;
        WPARAM key;
    } cases[] = {
        {"Escape", "/hello", VK_ESCAPE},
        {"the same name", "/hi", VK_RETURN},
        {"the same name without its \"/\"", "hi", VK_RETURN},
        {"an empty label: the list ends the edit as on Escape", "", VK_RETURN},
    };
    // A label is edited on the highlighted row: a click on it starts the edit.
    click_row(1);
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        ASSERT_TRUE(edit_label(1, item.typed, item.key));
        EXPECT_EQ(label_editor(), nullptr);
        expect_aliases(file_aliases);
        EXPECT_EQ(selected_rows(), std::vector<int>{1});
        expect_boxes("/hi", "Hello there!");
    }
    // Not even a register and unregister of the same name was sent, in any of the cases.
    EXPECT_TRUE(stand_in_host.requests.empty());
}

// The box says why; once it has gone the label is open again on the same
// row, with the focus in it and the typed name selected, so that nothing
// typed is lost: Escape ends the rename only, a second Enter tries again.
// All with the keys, on the control that has the focus.
TEST_F(prefs_dialog, a_refused_rename_says_why_and_opens_the_label_again_with_the_typed_name) {
    auto lacking = [](const char* character) {
        return "The name holds the character " + std::string(character) + ", which the Windows code page " +
               std::to_string(GetACP()) + " cannot hold, and alias.txt holds only that code page. Type it without "
               "that character.";
    };
    // A clash is told with the name of the alias that already has it: "TY" is answered with "/ty
    // already exists.", in that alias's own spelling.
    struct {
        const char* what;
        std::wstring typed;
        std::string why;
    } cases[] = {
        {"a \"/\" alone", L"/", "An alias needs a name."},
        {"a name with a space", L"/h i", "\"/h i\" has a space, and an alias name cannot contain one."},
        {"a command's name", L"/edalias", "/edalias is a command of the plug-in and cannot be an alias."},
        {"a command's name in another case", L"ListAlias", "/ListAlias is a command of the plug-in and cannot be an alias."},
        {"another alias's name", L"/brb", "/brb already exists."},
        {"another alias's name in another case", L"TY", "/ty already exists."},
        {"a name the file cannot hold", L"/h\x1ai",
         "/h\x1ai holds a line break, the byte 0x1A or a closing carriage return, which alias.txt cannot keep."},
        {"letters the code page lacks, never stored as \"?\"", L"/\u65e5\u672c", lacking("U+65E5")},
        {"nor as a look-alike", L"m\u0101ori", lacking("U+0101")},
    };
    click_row(1);
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        HWND editor = open_label_with_f2();
        ASSERT_NE(editor, nullptr);
        // Enter, then a second Enter in the label opened again: each is a try.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            // In the second round the same name is set and entered again, in the label that the
            // first refusal opened; it must be refused in the same words, by one box.
            type_label_and_press(editor, item.typed, VK_RETURN);
            EXPECT_EQ(error_box_texts(boxes, probe), texts{"Error renaming alias!\n" + item.why});
            ASSERT_TRUE(wait_for_label_open_again(window));
            // Asked for again, since the label opened after the box is a new window and the old
            // handle went with the first edit.
            editor = label_editor();
            EXPECT_EQ(window_text_unicode(editor), item.typed) << "the typed name, whole";
            EXPECT_TRUE(IsWindowEnabled(window)) << "the box has gone";
        }
        // Escape as the host's loop hands it out: it ends the rename alone.
        MSG escape = {};
        escape.hwnd = editor;
        escape.message = WM_KEYDOWN;
        escape.wParam = VK_ESCAPE;
        EXPECT_FALSE(preferences_window_key(window, escape)) << "the host's window stays open";
        press_key_in_loop(page_window(), GetFocus(), VK_ESCAPE);
        // The key passes through a message loop, so the label's closing is waited for rather than
        // taken for granted.
        ASSERT_TRUE(wait_until([] { return label_editor() == nullptr; }, "the label closed"));
        EXPECT_TRUE(IsWindow(window));
        EXPECT_TRUE(error_texts().empty()) << "one box for each try";
        expect_boxes("/hi", "Hello there!");
        expect_aliases(file_aliases);
        EXPECT_EQ(selected_rows(), std::vector<int>{1});
    }
    EXPECT_TRUE(stand_in_host.requests.empty());
}

TEST_F(prefs_dialog, renaming_the_picked_alias_keeps_it_picked_under_its_new_name) {
    click_row(1);
    ASSERT_TRUE(edit_label(1, "/hello"));
    EXPECT_TRUE(error_texts().empty());
    alias_list expected = with(without(file_aliases, "/hi"), "/hello", "Hello there!");
    expect_aliases(expected);
    // The renamed alias goes to the end, from row 1 to row 3, and the highlight and boxes go with
    // it, so the Remove that follows takes /hello.
    EXPECT_EQ(selected_rows(), std::vector<int>{3});
    expect_boxes("/hello", "Hello there!");
    press(IDC_REMOVE);
    expect_aliases(without(expected, "/hello"));
}

TEST_F(prefs_dialog, after_stop_the_page_lists_nothing_and_its_buttons_change_nothing) {
    click_row(1);
    send_event("stop");
    // Drops what the stop itself sent, so the empty log below speaks for the buttons.
    clear_requests();
    EXPECT_TRUE(listed_rows().empty());
    press(IDC_REMOVE);
    EXPECT_EQ(error_texts(), texts{"No alias selected to be deleted!"});
    // Tries a new name and then one that alias.txt still holds: both must be refused, as after the
    // stop there is no table to add to. The two boxes are then taken together.
    fill_boxes("afk", "away");
    press(IDC_ADD);
    fill_boxes("/brb", "back soon");
    press(IDC_ADD);
    EXPECT_EQ(error_texts(), (texts{"Error adding alias!", "Error adding alias!"}));
    EXPECT_TRUE(listed_rows().empty());
    EXPECT_TRUE(stand_in_host.requests.empty());
    // The list is empty, but the file is not: a page that saved the empty table would lose all
    // four aliases. The start then brings them back onto the page that is still open.
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(file_aliases));
    send_event("start");
    expect_aliases(file_aliases);
}

// An older alias.txt can hold two names that differ only in letter case:
// each row still acts on its own alias.
TEST_F(prefs_dialog, each_row_acts_on_its_own_alias_where_names_differ_only_in_case) {
    stop_and_unload();
    // /brb stands first, so a search by name without regard to case would find it even when row 1,
    // /BRB, is meant. The rename and the unregistered name below show which of the two was
    // touched.
    write_file_bytes(alias_file(), alias_file_of({{"/brb", "be right back"}, {"/BRB", "BE RIGHT BACK"}, {"/hi", "hello"}}));
    load_and_start();
    ASSERT_NE(open_preferences_window(), nullptr);
    click_row(1);
    expect_boxes("/BRB", "BE RIGHT BACK");
    clear_requests();
    ASSERT_TRUE(edit_label(1, "/loud"));
    EXPECT_TRUE(error_texts().empty());
    expect_aliases({{"/brb", "be right back"}, {"/hi", "hello"}, {"/loud", "BE RIGHT BACK"}});
    ASSERT_EQ(request_names(), (texts{"editAliasUnregister", "editAliasRegister"}));
    EXPECT_EQ(stand_in_host.requests[0].name, "/BRB");
    expect_boxes("/loud", "BE RIGHT BACK");
    // After the rename /brb is still in row 0 and /loud is last, so Remove must leave /hi and
    // /loud.
    click_row(0);
    expect_boxes("/brb", "be right back");
    press(IDC_REMOVE);
    expect_aliases({{"/hi", "hello"}, {"/loud", "BE RIGHT BACK"}});
}

// The rename comes after the label edit ends: an alias deleted in between
// is not renamed, nor read.
TEST_F(prefs_dialog, a_rename_whose_alias_goes_before_it_is_done_does_nothing) {
    SetFocus(page_list());
    SendMessageA(page_list(), LVM_EDITLABELA, 1, 0);
    HWND editor = wait_for_label_editor();
    ASSERT_NE(editor, nullptr);
    SetWindowTextA(editor, "/hello");
    press_key(editor, VK_RETURN);
    send_line("/delalias hi confirm");
    pump_messages();
    EXPECT_TRUE(error_texts().empty());
    expect_aliases(without(file_aliases, "/hi"));
}

// The whole text of the question for count rows; it is used for two rows or more, as a single row
// is removed without a question.
std::string removal_question(int count) {
    return "Remove the " + std::to_string(count) +
           " highlighted aliases?\nCtrl+Z on this page brings them back for as long as the page stays open.";
}

// More than one row goes only once the user said Yes, in one box that says
// how many and how to bring them back; No changes nothing.
TEST_F(prefs_dialog, remove_of_several_rows_asks_first_and_takes_them_in_one_step) {
    click_row(0);
    click_row(2, MK_CONTROL);
    click_row(3, MK_CONTROL);
    // The watcher answers No first. The same three rows must still be highlighted, since the
    // second Remove goes by them and asks the same question again.
    boxes.answer_questions(IDNO);
    press(IDC_REMOVE);
    EXPECT_EQ(question_box_texts(boxes, probe), texts{removal_question(3)});
    expect_aliases(file_aliases);
    EXPECT_EQ(selected_rows(), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(stand_in_host.requests.empty());
    SCOPED_TRACE("Yes, the default button");
    // Zero has the box answered by its default button instead of a chosen one, which must be Yes.
    boxes.answer_questions(0);
    press(IDC_REMOVE);
    EXPECT_EQ(question_box_texts(boxes, probe), texts{removal_question(3)});
    expect_aliases({{"/hi", "Hello there!"}});
    // One question and one press, yet one unregister for each of the three aliases; only row 1,
    // /hi, is left.
    EXPECT_EQ(request_names(), (texts{"editAliasUnregister", "editAliasUnregister", "editAliasUnregister"}));
    EXPECT_TRUE(selected_rows().empty());
    expect_boxes("", "");
}

// The keys of Windows' own lists: Delete, Ctrl+Z, Ctrl+A and F2, each from
// the list that has the focus.
TEST_F(prefs_dialog, the_lists_keys_remove_undo_highlight_all_and_rename) {
    const alias_list after_delete = {{"/hi", "Hello there!"}, {"/ty", "thank you"}};
    const alias_list after_undo = {{"/hi", "Hello there!"}, {"/ty", "thank you"}, {"/brb", "be right back"}, {"/sig", "-- me"}};
    // Differs from -1, which focused_row() gives when no row has the mark, so that "not checked"
    // and "no row" stay apart.
    const int any = -2;
    // The steps go on from one another. Delete takes rows 0 and 2; Ctrl+Z puts them back as rows 2
    // and 3, with the mark on 2. Ctrl+A leaves the mark there, so Up goes to 1, /ty. Its rename
    // moves it to row 3, and Up from there reaches row 2, /sig.
    struct {
        const char* what;
        void (*act)();
        texts questions;
        alias_list aliases;
        std::vector<int> highlighted;
        int focused;  // the row with the focus mark, the one the arrow keys move from
        std::string name, expansion;
    } steps[] = {
        {"Delete removes every highlighted row, once asked",
         [] {
             click_row(0);
             click_row(2, MK_CONTROL);
             press_key(page_list(), VK_DELETE);
         },
         {removal_question(2)}, after_delete, {}, any, "", ""},
        {"Ctrl+Z brings them back at the end, highlighted and shown", [] { press_control_key(page_list(), 'Z'); }, {},
         after_undo, {2, 3}, 2, "/brb", "be right back"},
        {"a second Ctrl+Z has nothing to bring back", [] { press_control_key(page_list(), 'Z'); }, {}, after_undo,
         {2, 3}, 2, "/brb", "be right back"},
        {"Ctrl+A highlights every row", [] { press_control_key(page_list(), 'A'); }, {}, after_undo, {0, 1, 2, 3}, 2,
         "/hi", "Hello there!"},
        {"Up goes from the row brought back", [] { press_key(page_list(), VK_UP); }, {}, after_undo, {1}, 1, "/ty",
         "thank you"},
        {"F2 edits the label of the highlighted row; the renamed row keeps the focus mark",
         [] {
             HWND editor = open_label_with_f2();
             // A failure here leaves only this function; the checks of the step still run and show
             // what state the list is in.
             ASSERT_NE(editor, nullptr);
             type_label_and_press(editor, L"/thanks", VK_RETURN);
         },
         {}, {{"/hi", "Hello there!"}, {"/brb", "be right back"}, {"/sig", "-- me"}, {"/thanks", "thank you"}}, {3}, 3,
         "/thanks", "thank you"},
        {"Up goes from the renamed row", [] { press_key(page_list(), VK_UP); }, {},
         {{"/hi", "Hello there!"}, {"/brb", "be right back"}, {"/sig", "-- me"}, {"/thanks", "thank you"}}, {2}, 2,
         "/sig", "-- me"},
    };
    SetFocus(page_list());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Asked at every step, so a question where none is expected fails as well.
        EXPECT_EQ(question_box_texts(boxes, probe), step.questions);
        expect_aliases(step.aliases);
        EXPECT_EQ(selected_rows(), step.highlighted);
        if (step.focused != any) {
            EXPECT_EQ(focused_row(), step.focused);
        }
        expect_boxes(step.name, step.expansion);
    }
}

TEST_F(prefs_dialog, ctrl_z_in_an_empty_box_after_remove_brings_the_aliases_back) {
    // Removing the picked row empties both boxes and puts the focus in the Alias box, so Ctrl+Z
    // arrives at a box with nothing of its own to undo. It then acts for the page, and /hi comes
    // back at the end.
    click_row(1);
    press(IDC_REMOVE);
    expect_focus(shown, page_control(IDC_ALIAS));
    press_control_key(page_control(IDC_ALIAS), 'Z');
    EXPECT_TRUE(error_texts().empty());
    expect_aliases(with(without(file_aliases, "/hi"), "/hi", "Hello there!"));
    SCOPED_TRACE("a box with typing of its own undoes that");
    type_into_box(IDC_ALIAS, "typed");
    click_row(0);
    press(IDC_REMOVE);
    // Now the box has typed text when Ctrl+Z comes: the key belongs to the box, and the alias
    // removed just before stays away, which leaves three rows.
    type_into_box(IDC_ALIAS, "typed");
    press_control_key(page_control(IDC_ALIAS), 'Z');
    EXPECT_EQ(listed_rows().size(), file_aliases.size() - 1);
}

TEST_F(prefs_dialog, an_undo_leaves_out_a_name_taken_since_and_says_so) {
    click_row(0);
    press(IDC_REMOVE);
    // Gives the name /brb to a new alias while the removed one could still be brought back. The
    // undo must leave the new text alone: "back soon" stays and "be right back" does not return.
    send_line("/addalias brb back soon");
    press_control_key(page_list(), 'Z');
    EXPECT_EQ(error_box_texts(boxes, probe),
              texts{"Error adding alias!\nNot brought back, as another alias has the name now: /brb"});
    expect_aliases(with(without(file_aliases, "/brb"), "/brb", "back soon"));
}

// The dialog manager's own round, which Tab and Shift+Tab follow: the page
// from top to bottom, the list first.
TEST_F(prefs_dialog, tab_goes_from_the_list_down_the_page) {
    HWND control = page_list();
    for (int id : {IDC_ALIAS, IDC_EXPANSION, IDC_ADD, IDC_REMOVE, IDC_CLEAR, IDC_ALIAS_LIST}) {
        SCOPED_TRACE(id);
        control = GetNextDlgTabItem(page_window(), control, FALSE);
        EXPECT_EQ(control, page_control(id));
    }
    EXPECT_EQ(GetNextDlgTabItem(page_window(), page_list(), TRUE), page_control(IDC_CLEAR)) << "Shift+Tab";
    EXPECT_EQ(GetNextDlgTabItem(page_window(), page_control(IDC_ALIAS), TRUE), page_list()) << "Shift+Tab";
}

// Notes a press of OK as a property on the window, where the test can find it. Returning FALSE
// leaves each message to the dialog's default handling.
INT_PTR CALLBACK host_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
        SetPropA(dialog, "ok pressed", reinterpret_cast<HANDLE>(1));
    }
    return FALSE;
}

// A dialog of the host's, with a default button of its own, as a property
// sheet's OK.
HWND make_host_dialog() {
    HWND dialog = CreateWindowExA(WS_EX_CONTROLPARENT, "#32770", "Host dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  600, 600, nullptr, nullptr, nullptr, nullptr);
    // A window of the dialog class made without a template has no dialog procedure until one is
    // stored in this slot.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&host_dialog_proc));
    CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 500, 540, 80, 24, dialog,
                    reinterpret_cast<HMENU>(IDOK), nullptr, nullptr);
    // Tells the dialog manager which button Enter presses; the button's style by itself settles
    // how it looks.
    SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
    return dialog;
}

TEST_F(prefs_dialog, enter_in_a_box_adds_unless_the_hosts_window_has_a_default_button) {
    for (int box : {IDC_ALIAS, IDC_EXPANSION}) {
        SCOPED_TRACE(box);
        // The control's id makes the two names differ: IDC_ALIAS is 1004 and IDC_EXPANSION 1005,
        // hence /afk1004 and /afk1005 below. A change of the ids changes the expected names.
        fill_boxes("afk" + std::to_string(box), "away");
        press_key_in_loop(page_window(), page_control(box), VK_RETURN);
        EXPECT_TRUE(error_texts().empty());
    }
    alias_list added = with(with(file_aliases, "/afk1004", "away"), "/afk1005", "away");
    expect_aliases(added);
    close_preferences_window(window);
    // Put in the member, so that TearDown destroys this window in place of the one just closed.
    window = make_host_dialog();
    send_prefs_event("prefsShow", 1, window, 0, 0);
    ASSERT_TRUE(IsWindow(page_window()));
    fill_boxes("omw", "on my way");
    // The loop runs for the outer window here, whose default button must get the Enter; the boxes
    // stay filled and no alias is added.
    press_key_in_loop(window, page_control(IDC_ALIAS), VK_RETURN);
    EXPECT_TRUE(GetPropA(window, "ok pressed")) << "Enter presses the host's own default button";
    // A property has to be taken off before its window is destroyed.
    RemovePropA(window, "ok pressed");
    expect_aliases(added);
    send_prefs_event("prefsAction", 2, window, 0, 0);
}

// The sort is the page's: the table, the host and alias.txt keep their order.
TEST_F(prefs_dialog, a_header_click_sorts_the_rows_and_a_second_turns_them_round) {
    stop_and_unload();
    // The two columns sort in opposite ways, so the second and third clicks give the same order of
    // names; the arrows tell which column is sorted, and that a new column starts upwards.
    const alias_list aliases = {{"/brb", "be right back"}, {"/Apple", "zzz"}, {"/cat", "Aaa"}, {"/BOB", "mmm"}};
    write_file_bytes(alias_file(), alias_file_of(aliases));
    load_and_start();
    ASSERT_NE(open_preferences_window(), nullptr);
    const int up = HDF_SORTUP, down = HDF_SORTDOWN;
    click_row(0);
    struct {
        int column;
        std::vector<std::string> names;
        int arrow_0, arrow_1;
    } clicks[] = {
        {0, {"/Apple", "/BOB", "/brb", "/cat"}, up, 0},
        {0, {"/cat", "/brb", "/BOB", "/Apple"}, down, 0},
        {1, {"/cat", "/brb", "/BOB", "/Apple"}, 0, up},
        {1, {"/Apple", "/BOB", "/brb", "/cat"}, 0, down},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.column);
        click_header(click.column);
        EXPECT_EQ(listed_names(), click.names);
        EXPECT_EQ(header_arrow(0), click.arrow_0);
        EXPECT_EQ(header_arrow(1), click.arrow_1);
        EXPECT_EQ(registered_aliases(), aliases);
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(aliases));
        ASSERT_EQ(selected_rows().size(), 1u) << "the highlight follows its alias";
        // The row differs from click to click, so the highlighted row is looked up and its name
        // compared instead of its number.
        EXPECT_EQ(listed_rows()[selected_rows()[0]].first, "/brb");
        expect_boxes("/brb", "be right back");
    }
    SCOPED_TRACE("the sort holds through a change and a show");
    // The list is sorted downwards by expansion at this point, and "zzzz" comes after "zzz": /ant
    // is first on the page but last in the table.
    fill_boxes("/ant", "zzzz");
    press(IDC_ADD);
    // The page now sits in the window opened in this test, so its parent is asked for; the member
    // still holds the window from SetUp.
    send_prefs_event("prefsShow", 1, GetParent(page_window()));
    EXPECT_EQ(listed_rows().front().first, "/ant");
    EXPECT_EQ(registered_aliases().back().first, "/ant");
}

// A file list's order: runs of digits as numbers, letters without case,
// a double-byte character whole; equal names keep the table's order.
TEST_F(prefs_dialog, a_header_click_sorts_as_a_file_list_does) {
    const bool double_byte = GetACP() == 932;
    // In code page 932, 0x83 0x41 and 0x83 0x61 are two characters whose
    // second bytes are "A" and "a": neither is folded. Elsewhere they are
    // two characters each, and fold to the same name.
    const std::string katakana_a = "/\x83\x41", katakana_di = "/\x83\x61";
    const alias_list aliases = {{"/name10", "v10"}, {"/name2", "v9 b"},   {"/Name1", "V1"},   {"/name100", "v100"},
                                {"/name9", "v2"},   {"/a20", "V09"},     {"/a3", "v9 a"},   {"/BRB", "same"},
                                {"/brb", "same"},   {katakana_di, "dbcs"}, {katakana_a, "dbcs"}};
    stop_and_unload();
    write_file_bytes(alias_file(), alias_file_of(aliases));
    load_and_start();
    ASSERT_NE(open_preferences_window(), nullptr);
    // In code page 932 the second bytes 0x41 and 0x61 put katakana_a first. Elsewhere the two
    // names are equal, and the table's order, with katakana_di first, decides.
    std::vector<std::string> kana = double_byte ? std::vector<std::string>{katakana_a, katakana_di}
                                                : std::vector<std::string>{katakana_di, katakana_a};
    std::vector<std::string> by_name = {"/a3", "/a20", "/BRB", "/brb", "/Name1", "/name2", "/name9", "/name10", "/name100"};
    by_name.insert(by_name.end(), kana.begin(), kana.end());
    // Turned round, but for equal names, which keep the table's order.
    std::vector<std::string> by_name_down = {katakana_di, katakana_a};
    for (const char* name : {"/name100", "/name10", "/name9", "/name2", "/Name1", "/BRB", "/brb", "/a20", "/a3"}) {
        by_name_down.push_back(name);
    }
    struct {
        int column;
        std::vector<std::string> names;
    } clicks[] = {
        {0, by_name},
        {0, by_name_down},
        // "V1" < "v2" < "V09" < "v9 a" < "v9 b" < "v10" < "v100": 9 and 09
        // are one number, and what follows it decides.
        {1, {katakana_di, katakana_a, "/BRB", "/brb", "/Name1", "/name9", "/a20", "/a3", "/name2", "/name10", "/name100"}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.column);
        click_header(click.column);
        EXPECT_EQ(listed_names(), click.names);
        EXPECT_EQ(registered_aliases(), aliases) << "the table keeps its order";
    }
}

// Texts that agree over their first bytes, further than the sort keeps of
// each, are ordered by the rest, numbers as numbers there too.
TEST_F(prefs_dialog, texts_that_begin_alike_for_long_sort_by_what_follows) {
    // The 70 equal characters are followed by nothing, 9, 9b or 10: the shortest comes first, and
    // 10 after 9 as a number. The rows of sevens have 299 and 300 digits, too many for any integer
    // type, so the longer run must count as the greater number. No two texts are equal, so the
    // second click gives the exact reverse.
    const std::string alike(70, 'a');
    const alias_list aliases = {{"/l1", alike + "10"},         {"/l2", alike + "9"},
                                {"/l3", alike + "9b"},         {"/l4", alike},
                                {"/n1", std::string(300, '7')}, {"/n2", std::string(299, '7')}};
    stop_and_unload();
    write_file_bytes(alias_file(), alias_file_of(aliases));
    load_and_start();
    ASSERT_NE(open_preferences_window(), nullptr);
    click_header(1);
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"/n2", "/n1", "/l4", "/l2", "/l3", "/l1"}));
    click_header(1);
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"/l1", "/l3", "/l2", "/l4", "/n1", "/n2"}));
}

// After Add the new row is shown, with the focus mark, and not highlighted:
// nothing is picked. A replaced alias's row, moved to the end, is shown too.
TEST_F(prefs_dialog, add_shows_the_new_row_in_a_long_list) {
    reopen_with(numbered_aliases(300));
    ASSERT_FALSE(row_shown(300)) << "the list shows its top";
    struct {
        const char* what;
        std::string name;
        int row;
        int focus;  // the control the page gives the focus, 0 for none
    } adds[] = {{"a new alias: the Alias box is ready for the next one", "afk", 300, IDC_ALIAS},
                {"an alias of the top, replaced, moves to the end", "/alias0", 300, 0}};
    for (const auto& add : adds) {
        SCOPED_TRACE(add.what);
        SendMessageA(page_list(), LVM_ENSUREVISIBLE, 0, FALSE);
        fill_boxes(add.name, "new text");
        press(IDC_ADD);
        EXPECT_TRUE(error_texts().empty());
        pump_messages();
        EXPECT_TRUE(row_shown(add.row));
        EXPECT_EQ(focused_row(), add.row);
        EXPECT_TRUE(selected_rows().empty());
        expect_boxes("", "");
        if (add.focus) {
            expect_focus(shown, page_control(add.focus));
        }
    }
}

// Tab into a list with no focused row marks its first row, from which the
// arrow keys go; it highlights nothing, so nothing is picked.
TEST_F(prefs_dialog, tab_into_the_list_marks_its_first_row) {
    // No row has the mark on a page just opened, which is the state the Tab below must deal with.
    ASSERT_EQ(focused_row(), -1);
    SetFocus(page_control(IDC_CLEAR));
    press_key_in_loop(page_window(), page_control(IDC_CLEAR), VK_TAB);
    expect_focus(shown, page_list());
    EXPECT_EQ(focused_row(), 0);
    EXPECT_TRUE(selected_rows().empty());
    expect_boxes("", "");
    // Down moves on from the marked row 0 to row 1, and this is the first key that highlights a
    // row and so picks an alias.
    press_key(page_list(), VK_DOWN);
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    expect_boxes("/hi", "Hello there!");
}

// The row of a name, or -1.
int row_named(const std::string& name) {
    std::vector<std::string> names = listed_names();
    for (size_t row = 0; row < names.size(); ++row) {
        if (names[row] == name) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// The row is highlighted alone, has the focus mark, is in sight and shows
// in the boxes.
void expect_found(const std::string& name) {
    int row = row_named(name);
    ASSERT_NE(row, -1) << name;
    EXPECT_EQ(selected_rows(), std::vector<int>{row});
    EXPECT_EQ(focused_row(), row);
    EXPECT_TRUE(row_shown(row));
    EXPECT_EQ(box_text(IDC_ALIAS), name);
}

struct typing_case {
    const char* what;
    int clicked;  // the row clicked first
    std::vector<std::string> typed;  // an empty piece: a pause
    std::string found;
};

// Each case from the row clicked, after a pause that ends the search before.
// A loaded machine may keep two characters apart longer than the list's
// pause: that typing is typed again.
void type_to_find(const typing_case& item) {
    for (int attempt = 0;; ++attempt) {
        pause_typing();
        press(IDC_CLEAR);
        SendMessageA(page_list(), LVM_ENSUREVISIBLE, item.clicked, FALSE);
        click_row(item.clicked);
        SendMessageA(page_list(), LVM_ENSUREVISIBLE, 0, FALSE);
        bool in_time = true;
        for (const std::string& piece : item.typed) {
            if (piece.empty()) {
                pause_typing();
            } else {
                in_time = type_in_list(piece) && in_time;
            }
        }
        if (in_time || attempt == 3) {
            return;
        }
        std::printf("(typed again: the machine kept two characters apart longer than the list's pause)\n");
    }
}

// As in a file list: the characters typed in the list, with or without the
// "/", move the highlight and the focus mark on to the first row, from the
// focused one down in the order shown, whose name begins with them, letter
// case aside.
TEST_F(prefs_dialog, typing_in_the_list_finds_the_row_whose_name_begins_so) {
    reopen_with(numbered_aliases(600));
    const typing_case cases[] = {
        {"near the top, with the \"/\"", 1, {"/alias45"}, "/alias45"},
        {"without the \"/\"", 1, {"alias45"}, "/alias45"},
        {"letter case aside", 1, {"ALIAS45"}, "/alias45"},
        {"in the middle", 1, {"alias300"}, "/alias300"},
        {"at the end, far below the rows in sight", 1, {"alias599"}, "/alias599"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        type_to_find(item);
        expect_found(item.found);
    }
    EXPECT_EQ(registered_aliases(), numbered_aliases(600));
}

// A pause starts a new search; the search goes on from the top, in the
// order the rows are shown.
TEST_F(prefs_dialog, type_to_find_starts_anew_after_a_pause_and_goes_round_the_rows_shown) {
    reopen_with(numbered_aliases(600));
    const char* pause = "";
    const typing_case cases[] = {
        {"a pause starts a new search", 1, {"alias4", pause, "alias59"}, "/alias59"},
        {"from the end, the search goes on from the top", 599, {"alias12"}, "/alias12"},
        {"no name begins so: the highlight stays", 1, {"alias7x"}, "/alias7"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        type_to_find(item);
        expect_found(item.found);
    }
    SCOPED_TRACE("in the order shown: sorted by name, turned round, and typed from the bottom");
    click_header(0);
    click_header(0);
    ASSERT_EQ(listed_names().front(), "/alias599");
    type_to_find({"", 599, {"alias5"}, ""});
    expect_found("/alias599");
    EXPECT_EQ(registered_aliases(), numbered_aliases(600));
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(numbered_aliases(600)));
}

// A box or a button has the focus, or a question is up over the page: the
// rows that a Remove would take stay highlighted on the screen.
TEST_F(prefs_dialog, the_highlight_stays_shown_while_the_list_has_no_focus) {
    click_row(1);
    click_row(3, MK_CONTROL);
    SetFocus(page_control(IDC_ALIAS));
    const COLORREF plain = row_colour(0);
    EXPECT_NE(row_colour(1), plain);
    EXPECT_EQ(row_colour(3), row_colour(1));
    EXPECT_EQ(row_colour(2), plain);
}

// As a file list does: the focus mark goes on from the row after the last
// one that went, or the new last row, in sight, with no row highlighted.
TEST_F(prefs_dialog, after_remove_the_focus_mark_is_on_the_row_that_followed) {
    reopen_with(numbered_aliases(300));
    struct {
        const char* what;
        std::vector<std::string> removed;
        std::string focused;
    } cases[] = {
        {"one row", {"/alias5"}, "/alias6"},
        {"a run of rows", {"/alias10", "/alias11", "/alias12"}, "/alias13"},
        {"rows apart: after the lowest", {"/alias20", "/alias40"}, "/alias41"},
        {"far down, out of sight: scrolled into view", {"/alias250", "/alias251"}, "/alias252"},
        {"the last rows: the new last row", {"/alias298", "/alias299"}, "/alias297"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        for (size_t i = 0; i < item.removed.size(); ++i) {
            int row = row_named(item.removed[i]);
            SendMessageA(page_list(), LVM_ENSUREVISIBLE, row, FALSE);
            click_row(row, i == 0 ? 0 : MK_CONTROL);
        }
        SendMessageA(page_list(), LVM_ENSUREVISIBLE, 0, FALSE);
        press(IDC_REMOVE);
        question_box_texts(boxes, probe);
        EXPECT_EQ(row_named(item.removed[0]), -1);
        int row = row_named(item.focused);
        EXPECT_EQ(focused_row(), row);
        EXPECT_TRUE(row_shown(row));
        EXPECT_TRUE(selected_rows().empty());
    }
    EXPECT_TRUE(error_texts().empty());
}

// The paints the list gets, through a window procedure put before its own.
int list_paints = 0;
WNDPROC list_procedure = nullptr;

LRESULT CALLBACK counting_list_paints(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        ++list_paints;
    }
    return CallWindowProcA(list_procedure, window, message, wparam, lparam);
}

// After an undo of many rows the list shows every row, can scroll to each,
// has the row brought back first in sight, and draws what changes.
TEST_F(prefs_dialog, ctrl_z_shows_the_rows_brought_back_in_sight_and_the_list_scrolls_to_every_row) {
    reopen_with(numbered_aliases(300));
    list_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(page_list(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&counting_list_paints)));
    ASSERT_NE(list_procedure, nullptr);
    auto scroll_rows = [] {
        SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE};
        return GetScrollInfo(page_list(), SB_VERT, &info) ? info.nMax - info.nMin + 1 : 0;
    };
    struct {
        const char* what;
        std::vector<std::string> removed;  // empty: every row, with Ctrl+A
        std::string first_back;
    } cases[] = {
        {"every row", {}, "/alias0"},
        {"rows far down, while the list shows its top", {"/alias250", "/alias251"}, "/alias250"},
    };
    SetFocus(page_list());
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        if (item.removed.empty()) {
            press_control_key(page_list(), 'A');
        }
        for (size_t i = 0; i < item.removed.size(); ++i) {
            int row = row_named(item.removed[i]);
            SendMessageA(page_list(), LVM_ENSUREVISIBLE, row, FALSE);
            click_row(row, i == 0 ? 0 : MK_CONTROL);
        }
        SendMessageA(page_list(), LVM_ENSUREVISIBLE, 0, FALSE);
        press_key(page_list(), VK_DELETE);
        question_box_texts(boxes, probe);
        ASSERT_EQ(row_named(item.first_back), -1);
        SendMessageA(page_list(), LVM_ENSUREVISIBLE, 0, FALSE);
        press_control_key(page_list(), 'Z');
        EXPECT_EQ(listed_rows().size(), 300u);
        int row = row_named(item.first_back);
        EXPECT_EQ(focused_row(), row);
        EXPECT_TRUE(row_shown(row));
        EXPECT_GE(scroll_rows(), 300);
        // The list draws again what a key changes.
        UpdateWindow(page_list());
        list_paints = 0;
        SendMessageA(page_list(), WM_KEYDOWN, VK_DOWN, 0);
        UpdateWindow(page_list());
        EXPECT_EQ(focused_row(), row + 1);
        EXPECT_GT(list_paints, 0);
        press_key(page_list(), VK_END);
        EXPECT_EQ(focused_row(), 299);
        EXPECT_TRUE(row_shown(299));
        press_key(page_list(), VK_HOME);
        EXPECT_TRUE(row_shown(0));
    }
    SetWindowLongPtrA(page_list(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(list_procedure));
    EXPECT_TRUE(error_texts().empty());
}

// However the label edit began, a name with a character the code page
// lacks is refused in the words of Add, and nothing is stored as "?" or as
// a look-alike.
TEST_F(prefs_dialog, a_label_edit_begun_by_the_list_view_refuses_what_the_code_page_lacks) {
    auto lacking = [](const char* character) {
        return "Error renaming alias!\nThe name holds the character " + std::string(character) +
               ", which the Windows code page " + std::to_string(GetACP()) +
               " cannot hold, and alias.txt holds only that code page. Type it without that character.";
    };
    // Each beginning says whether the label opened.
    struct {
        const char* what;
        bool (*begin)();
    } beginnings[] = {
        {"the list's own message",
         [] {
             SetFocus(page_list());
             SendMessageA(page_list(), LVM_EDITLABELA, 1, 0);
             return true;
         }},
        {"a slow second click on the highlighted row",
         [] {
             // The list opens the label only when the click stays a click:
             // it follows the mouse between the button's press and its
             // release, and the desktop's one pointer is moved by the
             // other page tests that run beside this one. The user clicks
             // again.
             for (int attempt = 0; attempt < 5; ++attempt) {
                 SetActiveWindow(GetAncestor(page_window(), GA_ROOT));
                 click_highlighted_row(1);
                 if (wait_briefly([] { return label_editor() != nullptr; }, 4 * GetDoubleClickTime() + 2000)) {
                     return true;
                 }
             }
             std::printf("(not checked: the pointer, which other programs move, never let the click stay one)\n");
             return false;
         }},
    };
    struct {
        std::wstring typed;
        const char* character;
    } names[] = {{L"/\u65e5\u672c", "U+65E5"}, {L"/h\u0101", "U+0101"}, {L"/\uff21\uff22", "U+FF21"}};
    click_row(1);
    for (const auto& beginning : beginnings) {
        for (const auto& name : names) {
            SCOPED_TRACE(std::string(beginning.what) + ", " + name.character);
            if (!beginning.begin()) {
                continue;
            }
            HWND editor = wait_for_label_editor();
            ASSERT_NE(editor, nullptr);
            type_label_and_press(editor, name.typed, VK_RETURN);
            EXPECT_EQ(error_box_texts(boxes, probe), texts{lacking(name.character)});
            ASSERT_TRUE(wait_for_label_open_again(window));
            EXPECT_EQ(window_text_unicode(label_editor()), name.typed);
            press_key_in_loop(page_window(), GetFocus(), VK_ESCAPE);
            ASSERT_TRUE(wait_until([] { return label_editor() == nullptr; }, "the label closed"));
            expect_aliases(file_aliases);
        }
    }
    EXPECT_TRUE(stand_in_host.requests.empty());
}

// The list's own sizing fits the rows and cuts the heading ("Al..."): the
// page makes the column as wide as both need.
TEST_F(prefs_dialog, a_divider_double_click_fits_the_column_to_its_rows_and_heading) {
    auto width_of = [](const std::string& text) {
        return static_cast<int>(SendMessageA(page_list(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
    };
    const std::string long_name = "/see-you-at-the-team-meeting";
    struct {
        const char* what;
        alias_list aliases;
        int column;
        std::string widest;
    } cases[] = {
        {"names shorter than the heading", {{"/a", "x"}, {"/b", "y"}}, 0, "Alias"},
        {"a name longer than the column", {{"/a", "x"}, {long_name, "y"}}, 0, long_name},
        {"expansions shorter than the heading", {{"/a", "x"}, {"/b", "y"}}, 1, "Expansion"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        reopen_with(item.aliases);
        double_click_divider(item.column);
        int width = list_columns()[item.column].second;
        EXPECT_GE(width, width_of(item.widest) + 12);
        EXPECT_LE(width, width_of(item.widest) + 40) << "not much wider";
    }
}

}  // namespace
