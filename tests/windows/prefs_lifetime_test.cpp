// A long session opens and closes the page again and again in one host
// window: each page takes everything it made with it.
#include <windows.h>

#include "bench/windows/heap_bytes.h"
#include "tests/windows/prefs_page_driver.h"

namespace {

const alias_list file_aliases = {{"/brb", "be right back"}, {"/hi", "Hello there!"}, {"/sig", "-- me"}};

BOOL CALLBACK count_window(HWND window, LPARAM count) {
    ++*reinterpret_cast<size_t*>(count);
    EnumChildWindows(window, count_window, count);
    return TRUE;
}

// Every window of this thread: the top-level ones and all within them.
size_t thread_window_count() {
    size_t count = 0;
    EnumThreadWindows(GetCurrentThreadId(), count_window, reinterpret_cast<LPARAM>(&count));
    return count;
}

struct held_resources_record {
    size_t windows;
    DWORD gdi_objects, user_objects;  // 0 where Wine does not count them
    size_t heap_bytes;                // Wine's GDI objects live in the heap
};

held_resources_record held_resources() {
    return {thread_window_count(), GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
            GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), heap_bytes_in_use()};
}

class prefs_lifetime : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        write_file_bytes(alias_file(), alias_file_of(file_aliases));
        load_and_start();
        parent = CreateWindowExA(0, "Static", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 560, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        plugin_test::TearDown();
        DestroyWindow(parent);
    }
    void open_and_close(int times) {
        for (int i = 0; i < times; ++i) {
            send_prefs_event("prefsShow", 1, parent, 0, 0);
            ASSERT_TRUE(IsWindow(page_window()));
            // The tip shows once.
            hover_cell(0, 0);
            send_prefs_event("prefsAction", 2, parent, 0, 0);
            ASSERT_FALSE(IsWindow(page_window()));
            // The stand-in host's own record of the requests.
            clear_requests();
        }
        pump_messages();
    }
    HWND parent = nullptr;
};

// The tip, a pop-up that would belong to the host's window, among them.
TEST_F(prefs_lifetime, a_thousand_opens_and_closes_in_one_window_leave_nothing_behind) {
    // What the first pages make once (classes, fonts, Wine's caches and its
    // heap's growth in steps) stays.
    open_and_close(250);
    held_resources_record before = held_resources();
    open_and_close(1000);
    held_resources_record after = held_resources();
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_LE(after.gdi_objects, before.gdi_objects);
    EXPECT_LE(after.user_objects, before.user_objects);
    // A page's tip alone took 2.4 KB: a thousand pages that leave 1 KB
    // each would show. Wine's own heap wanders by some hundred KB (by 64
    // bytes a page under its common controls 6, more on a busy machine).
    EXPECT_LT(after.heap_bytes, before.heap_bytes + 1000 * 1024)
        << "the heap grew by " << (after.heap_bytes - before.heap_bytes) << " bytes";
}

}  // namespace
