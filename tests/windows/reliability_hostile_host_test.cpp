// Hosts that break the protocol: events out of order, records with null
// pointers, a page record without a page name, alias requests through a
// callback kept after stop. Each sequence runs on a fresh DLL; after every
// step plugin_main answers 0 and the host sees no breach of its own
// protocol; after the sequence the host holds nothing, normal use works, and
// no block is left after FreeLibrary.
#include "host/message_box_watcher.h"
#include "tests/native/reliability_figures.h"
#include "tests/windows/reliability_fixture.h"

namespace {

// One row of the test's table: what labels the trace and the reported figure, and steps are run in
// order on a single load of the DLL.
struct sequence_record {
    const char* what;
    std::vector<host_step_record> steps;
};

class reliability_hostile_host : public reliability_plugin_test {
protected:
    // Afterwards the plug-in serves a well-behaved host as if nothing had
    // happened.
    void expect_normal_use() {
        // Expects a plug-in that is stopped and unloaded, so the caller sends both events first.
        // It goes through a whole cycle of its own and leaves the plug-in unloaded again.
        EXPECT_EQ(run_step(step(host_action::load)), 0);
        EXPECT_EQ(run_step(step(host_action::start)), 0);
        // A line's answer comes from the alias callback, where 1 is expected, unlike plugin_main's
        // 0.
        EXPECT_EQ(send_line("/addalias zz_normal Hello!").answer, 1);
        EXPECT_EQ(send_line("/zz_normal").sent, "Hello!");
        expect_host_agrees_with_table();
        // The file must match the table right after the command, before any stop, so a save that
        // waited for the stop would fail here.
        EXPECT_EQ(read_file_bytes(alias_file()), file_of_table());
        // Takes the test alias out again, and the second comparison shows that a deletion reaches
        // the file too.
        EXPECT_EQ(send_line("/delalias zz_normal confirm").answer, 1);
        EXPECT_EQ(read_file_bytes(alias_file()), file_of_table());
        EXPECT_EQ(run_step(step(host_action::stop)), 0);
        EXPECT_EQ(run_step(step(host_action::unload)), 0);
    }
};

// Runs each sequence through a full life of the DLL: write alias.txt, load, take the steps with
// checks after each, stop and unload, use it normally, free it and count the blocks. Failures
// don't end the loop, so one run reports on all sequences.
TEST_F(reliability_hostile_host, every_order_and_every_null_is_survived) {
    message_box_watcher watcher;  // the boxes of /listalias and of the page's refusals
    const host_step_record load = step(host_action::load);
    const host_step_record start = step(host_action::start);
    const host_step_record stop = step(host_action::stop);
    const host_step_record unload = step(host_action::unload);
    const host_step_record show = step(host_action::open_page);
    const host_step_record keep = step(host_action::keep_callback);
    // Ordinary requests first, then the four with a null pointer. Sequences without a keep step
    // can use the list too, because run_step falls back on the first registered command's
    // callback.
    const std::vector<host_step_record> kept_requests = {
        kept_request_step("/brb", "/brb"),
        kept_request_step("/addalias", "/addalias a b"),
        kept_request_step("/edalias", "/edalias brb x"),
        kept_request_step("/delalias", "/delalias brb confirm"),
        kept_request_step("/listalias", "/listalias"),
        step(host_action::request_null_record),
        step(host_action::request_null_command),
        step(host_action::request_null_text),
        step(host_action::request_null_name),
    };
    // Takes the first list by value, so the shared lists stay as they are: four steps followed by
    // page_use give a new list of nine.
    auto then = [](std::vector<host_step_record> first, const std::vector<host_step_record>& more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    };
    // Covers a new alias, a change to the one in the file, two removals and a clear. Both removals
    // aim at row 0, the second because a plain step carries the number 0. With the page gone,
    // run_step skips them all.
    const std::vector<host_step_record> page_use = {
        page_add_step("pa", "page alias"), page_add_step("/brb", "changed"), page_remove_step(0),
        step(host_action::page_remove), step(host_action::page_clear)};

    // A keep step has to stand before the stop, since it takes the callback from a record that is
    // still registered. Rows needn't end in stop or unload; the loop adds both. Several rows
    // repeat an event on purpose, so don't shorten them as duplicates.
    const sequence_record sequences[] = {
        {"start before load", {start, stop}},
        {"stop before load", {stop}},
        {"unload before load", {unload}},
        {"prefsShow and prefsAction before load", {show, step(host_action::hide_page), step(host_action::destroy_page)}},
        {"load twice", {load, load, start}},
        {"load again while started", {load, start, load, line_step("/addalias a b"), stop}},
        {"start twice", {load, start, start}},
        {"stop without start", {load, stop}},
        {"stop twice", {load, start, stop, stop}},
        {"unload while started", {load, start, unload}},
        {"events after unload", {load, start, unload, start, stop, unload}},
        {"unknown, empty and null event names", {load, event_step("bogus"), event_step(" start"), event_step("startx"), event_step(""), step(host_action::null_event), start}},
        {"initialLoad and finalUnload anywhere", {event_step("finalUnload"), load, event_step("initialLoad"), start, event_step("finalUnload"), event_step("initialLoad"), stop}},
        {"prefsShow with no table", {load, show, step(host_action::destroy_page)}},
        {"prefsShow after stop", {load, start, stop, show, page_add_step("x", "y")}},
        {"stop with the page open, the page used", then({load, start, show, stop}, page_use)},
        {"stop with the page open, then start again", then({load, start, show, stop, start}, page_use)},
        {"unload with the page open", {load, start, show, unload}},
        {"unload with the page open after stop", {load, start, show, stop, unload}},
        {"an alias request with no table", then({load, start, keep, stop}, kept_requests)},
        {"an alias request after unload", then({load, start, keep, stop, unload}, kept_requests)},
        {"an alias request before start, through a kept callback", then({load, start, keep, stop, unload, load}, kept_requests)},
        {"alias requests with null pointers while started", then({load, start}, kept_requests)},
        {"load with a null record", {step(host_action::load_null_record), start, stop}},
        {"load with null strings", {step(host_action::load_null_strings), start, line_step("/addalias a b"), stop}},
        {"load with a null host_callback", {step(host_action::load_null_callback), start, stop}},
        {"prefsShow and prefsAction with a null record", {load, start, prefs_step(host_action::prefs_null_record, "prefsShow"), prefs_step(host_action::prefs_null_record, "prefsAction"), stop}},
        {"a page record with a null page_name", {load, start, prefs_step(host_action::prefs_null_page_name, "prefsShow", 1), show, prefs_step(host_action::prefs_null_page_name, "prefsShow", 0), prefs_step(host_action::prefs_null_page_name, "prefsAction", 2), stop}},
    };
    for (const sequence_record& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        // All sequences share one test directory, so the file is put back each time; otherwise
        // aliases saved or removed by one sequence would change the start of the next. It has to
        // be there before the DLL's "load" and "start".
        write_file_bytes(alias_file(), "/brb\r\nbe right back\r\n");
        load_variant();
        for (const host_step_record& host_step : sequence.steps) {
            SCOPED_TRACE(describe(host_step));
            int answer = run_step(host_step);
            // Answers of lines, requests and page steps vary with the state and aren't checked
            // here.
            if (calls_plugin_main(host_step)) {
                EXPECT_EQ(answer, 0);
            }
            for (const std::string& fault : stand_in_host.faults) {
                ADD_FAILURE() << "host saw: " << fault;
            }
            // Cleared once reported, or expect_host_agrees_with_table would report the same faults
            // again, now and after each later step, and hide which step caused them.
            stand_in_host.faults.clear();
            // Holds at each point of the sequence, even with no table: then both lists must be
            // empty.
            expect_host_agrees_with_table();
        }
        // Brings every sequence to the same end, whatever state it stopped in. For many this is a
        // second stop or unload, which the plug-in must bear as well.
        run_step(stop);
        run_step(unload);
        EXPECT_TRUE(stand_in_host.commands.empty()) << "the host holds no record";
        EXPECT_TRUE(stand_in_host.broadcast_ids.empty()) << "no broadcast registration is left";
        // Comes before the DLL is freed, so it is the same module that went through the abuse that
        // must now work, not a fresh one.
        expect_normal_use();
        // The count covers the sequence and the normal use together, as the watch has run since
        // load_variant.
        EXPECT_EQ(free_variant(), 0) << "blocks leaked";
        // Looks at faults raised since the last clearing, including those of the final stop and
        // unload. It must come before the next load_variant, which resets the host record.
        EXPECT_TRUE(stand_in_host.faults.empty());
        std::string steps;
        for (const host_step_record& host_step : sequence.steps) {
            // Puts the comma before each step but the first, giving for example "start, stop".
            steps += (steps.empty() ? "" : ", ") + describe(host_step);
        }
        report_figure("reliability_hostile_host", "hostile host", std::string(sequence.what) + ": " + steps,
                      HasFailure() ? "FAILED" : "no crash, plugin_main 0, host holds nothing, 0 blocks leaked, normal use after");
    }
    // The total is taken from the table itself, so it stays right when rows are added.
    report_figure("reliability_hostile_host", "hostile host", "sequences in all", std::to_string(std::size(sequences)));
}

}  // namespace
