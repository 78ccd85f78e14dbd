// Memory that runs out at every allocation the plug-in makes, one point at a
// time, through each event and command: nothing is thrown or crashes out of
// the DLL, the host holds exactly the table's records, alias.txt is the old
// file or the complete new one, the next save writes everything, no alias
// of the file is lost and no block is left behind.
#include <map>

#include "host/message_box_watcher.h"
#include "host/prefs_window.h"
#include "prefs/alias_page_ids.h"
#include "tests/native/reliability_figures.h"
#include "tests/windows/prefs_page_driver.h"
#include "tests/windows/reliability_fixture.h"

namespace {

enum class host_action { load, start, stop, unload, line, open_page, close_page, page_add, page_remove };

struct host_step_record {
    host_action action;
    std::string text;       // the line sent; the name typed on the page
    std::string expansion;  // typed on the page
    int row = 0;            // clicked on the page
};

struct phase_record {
    const char* what;
    std::vector<host_step_record> before;  // with memory to spare
    host_step_record step;                 // with the chosen allocation refused
    const char* taken_away;                // an alias the step deletes, or null
};

const host_step_record load_step{host_action::load, "", "", 0};
const host_step_record start_step{host_action::start, "", "", 0};
const host_step_record stop_step{host_action::stop, "", "", 0};
const host_step_record unload_step{host_action::unload, "", "", 0};
const host_step_record open_page_step{host_action::open_page, "", "", 0};
const host_step_record close_page_step{host_action::close_page, "", "", 0};

host_step_record line_step(const char* line) {
    return {host_action::line, line, "", 0};
}

host_step_record page_add_step(const char* name, const char* expansion) {
    return {host_action::page_add, name, expansion, 0};
}

host_step_record page_remove_step(int row) {
    return {host_action::page_remove, "", "", row};
}

const char* const old_file =
    "/brb\r\nbe right back, with a text too long to fit in place\r\n"
    "/greeting_with_a_long_name\r\nHello there, good to see you again\r\n"
    "/x\r\ny\r\n";

class reliability_allocation : public reliability_plugin_test {
protected:
    void run(const host_step_record& step) {
        switch (step.action) {
        case host_action::load:
            EXPECT_EQ(send_load(directory), 0);
            break;
        case host_action::start:
            EXPECT_EQ(send_event("start"), 0);
            break;
        case host_action::stop:
            EXPECT_EQ(send_event("stop"), 0);
            break;
        case host_action::unload:
            EXPECT_EQ(send_event("unload"), 0);
            break;
        case host_action::line:
            send_line(step.text);
            break;
        case host_action::open_page:
            preferences = open_preferences_window();
            break;
        case host_action::close_page:
            close_preferences_window(preferences);
            preferences = nullptr;
            break;
        case host_action::page_add:
            fill_boxes(step.text, step.expansion);
            press(IDC_ADD);
            break;
        case host_action::page_remove:
            click_row(step.row);
            press(IDC_REMOVE);
            break;
        }
    }

    // Unload takes the page; the host's window goes after it.
    int end_session() {
        int leaked = free_variant();
        if (preferences) {
            DestroyWindow(preferences);
            preferences = nullptr;
        }
        return leaked;
    }

    // One run of the phase with the nth counted allocation refused (and,
    // with from_then_on, every later one). False once the phase made fewer
    // than n allocations, so that nothing was refused.
    bool run_with_refusal(const phase_record& phase, int n, bool from_then_on) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        write_file_bytes(alias_file(), old_file);
        load_variant();
        for (const host_step_record& step : phase.before) {
            run(step);
        }
        const std::string before = read_file_bytes(alias_file());
        watch.fail_at = n;
        watch.fail_after = from_then_on ? 1 : 0;
        watch.failing = 1;
        run(phase.step);
        watch.failing = 0;
        bool refused = watch.refused > 0;

        expect_host_agrees_with_table();
        std::string on_disk = read_file_bytes(alias_file());
        EXPECT_TRUE(on_disk == before || on_disk == file_of_table())
            << "alias.txt is neither the old file nor the table";

        // Memory is back: the next save writes everything.
        if (table_exists() && find_command("/addalias")) {
            send_line("/addalias zz_after_the_fault recovered");
            expect_host_agrees_with_table();
            if (has_alias_file()) {
                EXPECT_EQ(read_file_bytes(alias_file()), file_of_table()) << "the next save";
            } else {
                // Memory ran out before the start had the file's path: this
                // session keeps its changes in the table only.
                EXPECT_EQ(read_file_bytes(alias_file()), before);
                ++without_file;
            }
        }
        EXPECT_EQ(end_session(), 0) << "blocks leaked";

        std::set<std::string> on_disk_now = names_on_disk();
        for (const std::string& name : names_in(old_file)) {
            bool taken_away = phase.taken_away && name == phase.taken_away;
            if (!taken_away && on_disk_now.count(name) == 0) {
                ADD_FAILURE() << "lost " << name;
                ++lost;
            }
        }
        return refused;
    }

    HWND preferences = nullptr;  // the host's preferences window, while open
    int lost = 0;
    int without_file = 0;  // refusals that left the session without alias.txt
};

TEST_F(reliability_allocation, every_allocation_may_fail) {
    message_box_watcher watcher;  // presses OK on the /listalias box and the page's errors
    const std::vector<host_step_record> started = {load_step, start_step};
    const std::vector<host_step_record> with_page = {load_step, start_step, open_page_step};
    const phase_record phases[] = {
        {"load", {}, load_step, nullptr},
        {"start", {load_step}, start_step, nullptr},
        {"/addalias", started, line_step("/addalias new_alias_with_a_long_name and a long expansion too"), nullptr},
        {"/edalias of an alias", started, line_step("/edalias brb back in a moment, with a long text"), nullptr},
        {"/edalias of a new name", started, line_step("/edalias another_long_alias_name its long expansion"), nullptr},
        {"/delalias", started, line_step("/delalias greeting_with_a_long_name confirm"), "/greeting_with_a_long_name"},
        {"/listalias", started, line_step("/listalias"), nullptr},
        {"an alias sent", started, line_step("/brb and more words"), nullptr},
        {"stop", started, stop_step, nullptr},
        {"unload", {load_step, start_step, stop_step}, unload_step, nullptr},
        {"unload while started", started, unload_step, nullptr},
        {"page shown", started, open_page_step, nullptr},
        {"page Add of a new alias", with_page, page_add_step("new_alias_with_a_long_name", "and a long expansion too"), nullptr},
        {"page Add of an alias it lists", with_page, page_add_step("/brb", "back in a moment, with a long text"), nullptr},
        {"page Remove", with_page, page_remove_step(1), "/greeting_with_a_long_name"},
        {"page hidden and destroyed", with_page, close_page_step, nullptr},
        {"stop with the page open", with_page, stop_step, nullptr},
        {"unload with the page open", with_page, unload_step, nullptr},
    };
    int points = 0;
    for (const phase_record& phase : phases) {
        SCOPED_TRACE(phase.what);
        std::map<bool, int> refused_points;
        without_file = 0;
        for (bool from_then_on : {false, true}) {
            SCOPED_TRACE(from_then_on ? "every allocation from n on refused" : "allocation n refused");
            int n = 1;
            while (run_with_refusal(phase, n, from_then_on)) {
                ++n;
                ASSERT_LT(n, 2000) << "the phase never ends";
            }
            refused_points[from_then_on] = n - 1;
            points += n - 1;
            if (HasFailure()) {
                return;
            }
        }
        std::string seen = refused_points[false] == 0
                               ? std::string("no allocation")
                               : std::to_string(refused_points[false]) +
                                     " allocations, each refused alone and with every later "
                                     "one: nothing thrown out of the DLL, host agrees with the "
                                     "table, alias.txt old or complete, next save complete, 0 "
                                     "blocks leaked";
        if (without_file > 0) {
            seen += "; " + std::to_string(without_file) +
                    " refusals came before the file's path was composed: that session saved "
                    "nothing and alias.txt stayed as it was";
        }
        report_figure("reliability_allocation", "allocation failure", phase.what, seen);
    }
    report_figure("reliability_allocation", "allocation failure", "failure points in all",
                  std::to_string(points));
    report_figure("reliability_allocation", "aliases lost", "allocation failure", std::to_string(lost));
    EXPECT_EQ(lost, 0);
}

}  // namespace
