// Memory that runs out at every allocation the plug-in makes, one point at a
// time, through each event and command: nothing is thrown or crashes out of
// the DLL, the host holds exactly the table's records, alias.txt is the old
// file or the complete new one, the next save writes everything, no alias
// of the file is lost and no block is left behind.
#include <map>

#include "host/message_box_watcher.h"
#include "tests/native/reliability_figures.h"
#include "tests/windows/reliability_fixture.h"

namespace {

struct phase_record {
    const char* what;
    std::vector<host_step_record> before;  // with memory to spare
    host_step_record step;                 // with the chosen allocation refused
    const char* taken_away;                // an alias the step deletes, or null
};

const char* const old_file =
    "/brb\r\nbe right back, with a text too long to fit in place\r\n"
    "/greeting_with_a_long_name\r\nHello there, good to see you again\r\n"
    "/x\r\ny\r\n";

class reliability_allocation : public reliability_plugin_test {
protected:
    // One run of the phase with the nth counted allocation refused (and,
    // with from_then_on, every later one). False once the phase made fewer
    // than n allocations, so that nothing was refused.
    bool run_with_refusal(const phase_record& phase, int n, bool from_then_on) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        write_file_bytes(alias_file(), old_file);
        load_variant();
        for (const host_step_record& step : phase.before) {
            run_step(step);
        }
        SCOPED_TRACE(describe(phase.step));
        const std::string before = read_file_bytes(alias_file());
        watch.fail_at = n;
        watch.fail_after = from_then_on ? 1 : 0;
        watch.failing = 1;
        int answer = run_step(phase.step);
        watch.failing = 0;
        if (calls_plugin_main(phase.step)) {
            EXPECT_EQ(answer, 0);
        }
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
        EXPECT_EQ(free_variant(), 0) << "blocks leaked";

        std::set<std::string> on_disk_now = names_on_disk();
        for (const std::string& name : alias_names_in(old_file)) {
            bool taken_away = phase.taken_away && name == phase.taken_away;
            if (!taken_away && on_disk_now.count(name) == 0) {
                ADD_FAILURE() << "lost " << name;
                ++lost;
            }
        }
        return refused;
    }

    int lost = 0;
    int without_file = 0;  // refusals that left the session without alias.txt
};

TEST_F(reliability_allocation, every_allocation_may_fail) {
    message_box_watcher watcher;  // presses OK on the /listalias box and the page's errors
    const host_step_record load_step = step(host_action::load);
    const host_step_record start_step = step(host_action::start);
    const host_step_record stop_step = step(host_action::stop);
    const host_step_record unload_step = step(host_action::unload);
    const host_step_record open_page_step = step(host_action::open_page);
    const std::vector<host_step_record> started = {load_step, start_step};
    const std::vector<host_step_record> with_page = {load_step, start_step, open_page_step};
    // The start cannot read alias.txt; then it can.
    const std::vector<host_step_record> read_later = {load_step, step(host_action::bar_alias_file), start_step,
                                                      step(host_action::unbar_alias_file)};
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
        {"page hidden and destroyed", with_page, step(host_action::close_page), nullptr},
        {"stop with the page open", with_page, stop_step, nullptr},
        {"unload with the page open", with_page, unload_step, nullptr},
        {"/addalias, reading a file the start could not", read_later,
         line_step("/addalias new_alias_with_a_long_name and a long expansion too"), nullptr},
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
