// Every entry point of the store called from inside each kind of call out:
// a registration, an unregistration, the page's watcher and a box. A host
// that handles its messages there may bring a stop, a start, an unload, a
// command or a page action in at any moment. After each row the host holds
// what the table holds, alias.txt holds it too, nothing is registered after
// a stop, the host saw no breach of its rules, and nothing read a released
// record (the sanitizers watch).
#include <functional>
#include <string>
#include <vector>

#include "aliases/alias_file.h"
#include "aliases/alias_store.h"
#include "aliases/alias_store_life.h"
#include "aliases/alias_table.h"
#include "commands/alias_request_handler.h"
#include "host_api/host_requests.h"
#include "tests/native/alias_store_fixture.h"
#include "tests/native/faulty_file_ops.h"

namespace {

const alias_list five = {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}, {"/e", "5"}};

// What the user does from inside the call out, once.
std::function<void()> meanwhile;

void run_meanwhile() {
    if (meanwhile) {
        std::function<void()> act = std::move(meanwhile);
        meanwhile = nullptr;
        act();
    }
}

// The page as the real one keeps it: the records of its rows, built from the
// table before they are next read once the store told of a change.
std::vector<const alias_record*> page_rows;
bool page_stale = true;

// Every row's texts read, as a paint of the list does.
void paint_page() {
    if (page_stale) {
        page_rows.assign(alias_records(), alias_records() + alias_count());
        page_stale = false;
    }
    for (const alias_record* row : page_rows) {
        EXPECT_NE(std::string(row->name).size() + std::string(row->expansion).size(), 0u);
    }
}

enum class call_out { registration, unregistration, watcher, box };

call_out armed_at = call_out::registration;

void inside_registration(const char* request, const alias_record*) {
    paint_page();
    bool registers = std::string(request) == "editAliasRegister";
    if ((armed_at == call_out::registration && registers) || (armed_at == call_out::unregistration && !registers)) {
        run_meanwhile();
    }
}

void page_heard(const alias_table_change_record& change) {
    for (size_t i = 0; i < change.went_count; ++i) {
        EXPECT_NE(change.went[i]->name, nullptr);  // still readable while told
    }
    page_stale = true;
    if (armed_at == call_out::watcher) {
        run_meanwhile();
    }
}

// The texts of the boxes shown, in order.
std::vector<std::string> boxes_shown;

bool show_box(void*, const user_notice_record& notice) {
    boxes_shown.push_back(notice.text);
    if (armed_at == call_out::box) {
        run_meanwhile();
    }
    return true;
}

std::string line_buffer;

// A line sent as the host does, in a call of its own.
int send_line(const std::string& line) {
    std::string command = line.substr(0, line.find(' '));
    line_buffer = line;
    line_buffer.resize(expansion_copy_limit + 1);
    alias_request_record record{};
    record.command_name = command.c_str();
    record.text = &line_buffer[0];
    return alias_callback(nullptr, nullptr, "edit_aliasRequest", &record);
}

class alias_store_call_out : public alias_store_test {
protected:
    void SetUp() override {
        alias_store_test::SetUp();
        meanwhile = nullptr;
        page_rows.clear();
        page_stale = true;
        boxes_shown.clear();
        registry_host.inside_registration = &inside_registration;
        watch_alias_table(&page_heard);
        set_user_notice_presenter(&show_box);
    }
    void TearDown() override {
        host_callback = &registry_host_request;
        alias_store_test::TearDown();
        watch_alias_table(nullptr);
    }

public:
    // The stop as the shell makes it, with what the table held just before.
    void stop_now() {
        at_stop = table();
        stopped = true;
        clear_aliases();
    }
    void start_now() { ASSERT_TRUE(start_alias_store(directory.c_str(), &alias_callback)); }
    void unload_now() {
        stop_now();
        host_callback = nullptr;
    }

protected:
    // Every row ends so: the page lists the table, the host holds it, the
    // file holds it, and no rule of the host was broken.
    void expect_all_agree(const char* what) {
        SCOPED_TRACE(what);
        paint_page();
        EXPECT_EQ(registered(), table()) << "the host holds the table";
        bool running = alias_store_life_now() == alias_store_life::running;
        if (running) {
            EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table())) << "alias.txt holds the table";
        } else {
            EXPECT_TRUE(registry_host.registered.empty()) << "nothing is registered after a stop";
            EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(at_stop)) << "the stop kept what the table held";
        }
        if (stopped && running) {
            EXPECT_EQ(table(), at_stop) << "the new start read what the stop kept";
        }
        for (const std::string& fault : registry_host.faults) {
            ADD_FAILURE() << "the host saw: " << fault;
        }
        registry_host.faults.clear();
    }

    alias_list at_stop;
    bool stopped = false;
};

TEST_F(alias_store_call_out, every_entry_point_from_inside_every_call_out) {
    const struct {
        const char* what;
        call_out where;
        const char* outer;  // the line whose change calls out
    } outers[] = {
        {"inside the registration of /addalias", call_out::registration, "/addalias x 9"},
        {"inside the unregistration of /delalias", call_out::unregistration, "/delalias b confirm"},
        {"inside the page's watcher, told of /edalias", call_out::watcher, "/edalias c three"},
        {"inside the box of a refused /addalias", call_out::box, "/addalias a again"},
    };
    const struct {
        const char* what;
        std::function<void(alias_store_call_out&)> act;
    } entries[] = {
        {"stop", [](alias_store_call_out& t) { t.stop_now(); }},
        {"stop then start", [](alias_store_call_out& t) { t.stop_now(); t.start_now(); }},
        {"stop then unload", [](alias_store_call_out& t) { t.unload_now(); }},
        {"a command", [](alias_store_call_out&) { send_line("/addalias n new"); }},
        {"the page's Add", [](alias_store_call_out&) { put_alias("/d", "four"); }},
        {"the page's Remove", [](alias_store_call_out&) {
             const alias_record* rows[] = {find_alias("/a"), find_alias("/e")};
             take_out_alias_records(rows, 2);
         }},
        {"the page's rename", [](alias_store_call_out&) { rename_alias_record(find_alias("/e"), "/z", "5"); }},
        {"the page's undo", [](alias_store_call_out&) { bring_back_aliases({{"/u", "undone"}}); }},
        {"the late read", [](alias_store_call_out&) { read_unread_alias_file(); }},
    };
    for (const auto& outer : outers) {
        for (const auto& entry : entries) {
            std::string row = std::string(entry.what) + " " + outer.what;
            SCOPED_TRACE(row);
            write_file_bytes(alias_file(), alias_file_of(five));
            start(&alias_callback);
            stopped = false;
            armed_at = outer.where;
            meanwhile = [&] { entry.act(*this); };
            send_line(outer.outer);
            EXPECT_EQ(meanwhile, nullptr) << "the call out came";
            expect_all_agree(row.c_str());
            // Whatever came in, the session goes on or starts again whole.
            host_callback = &registry_host_request;
            stopped = false;
            if (alias_store_life_now() != alias_store_life::running) {
                start(&alias_callback);
            }
            EXPECT_EQ(send_line("/addalias after 1"), 1);
            EXPECT_NE(find_alias("/after"), nullptr) << "a command after it is made";
            expect_all_agree("the command after it");
            stop();
            take_told();
        }
    }
}

// The start's own registrations: a stop from inside the first of them ends
// the start there, and nothing it registered stays.
TEST_F(alias_store_call_out, a_stop_inside_the_start_s_registrations) {
    const struct {
        const char* what;
        std::function<void(alias_store_call_out&)> act;
        bool running_after;
    } cases[] = {
        {"stop", [](alias_store_call_out& t) { t.stop_now(); }, false},
        {"stop then start", [](alias_store_call_out& t) { t.stop_now(); t.start_now(); }, true},
        {"stop then unload", [](alias_store_call_out& t) { t.unload_now(); }, false},
        {"a command", [](alias_store_call_out&) { send_line("/addalias n new"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), alias_file_of(five));
        stopped = false;
        armed_at = call_out::registration;
        meanwhile = [&] { c.act(*this); };
        unsigned start_number = begin_alias_store_start();
        ASSERT_NE(start_number, 0u);
        ASSERT_TRUE(create_alias_table(&alias_callback));
        bool stands = load_aliases(start_number, directory.c_str());
        EXPECT_EQ(meanwhile, nullptr);
        EXPECT_EQ(stands, c.what == std::string("a command"));
        EXPECT_EQ(alias_store_life_now() == alias_store_life::running, c.running_after);
        if (stopped) {
            EXPECT_EQ(at_stop.size(), 5u) << "the table was whole when the stop came";
        }
        expect_all_agree(c.what);
        host_callback = &registry_host_request;
        stop();
    }
}

// A stop from inside a call out, then an Add from the page (left open): the
// Add is refused as the plug-in is not running, and alias.txt keeps every
// alias it had.
TEST_F(alias_store_call_out, nothing_is_changed_after_a_stop_from_inside) {
    write_file_bytes(alias_file(), alias_file_of(five));
    start(&alias_callback);
    armed_at = call_out::registration;
    meanwhile = [&] { stop_now(); };
    send_line("/addalias x 9");
    alias_change_outcome_record outcome = put_alias("/y", "1");
    EXPECT_EQ(outcome.refusal, alias_change_refusal::not_running);
    EXPECT_TRUE(registry_host.registered.empty());
    alias_list expected = five;
    expected.push_back({"/x", "9"});
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(expected)) << "the stop kept the /addalias";
    boxes_shown.clear();
    EXPECT_EQ(send_line("/addalias z 1"), 1);
    std::vector<std::string> told = boxes_shown;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("not running"), std::string::npos) << "the true reason: " << told[0];
}

// alias.txt held at start and let go later. A refused /addalias whose late
// read brings the name, while inside a registration of that read the alias
// is deleted: the refusal quotes the name it found, from a copy.
TEST_F(alias_store_call_out, a_refusal_reads_no_record_a_change_from_inside_released) {
    write_file_bytes(alias_file(), "/b\r\n2\r\n");
    install_file_faults({{"read", 1}});
    start(&alias_callback);
    set_file_ops(nullptr);
    take_told();  // the start's box, that alias.txt could not be read
    armed_at = call_out::registration;
    meanwhile = [] { send_line("/delalias b confirm"); };
    send_line("/addalias b x");
    EXPECT_EQ(meanwhile, nullptr);
    std::vector<std::string> told = boxes_shown;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("/b already exists"), std::string::npos) << told[0];
    EXPECT_TRUE(table().empty());
    expect_all_agree("after the refusal");
}

// alias.txt fails its first two reads (the start's and the first change's)
// and is let go inside a registration: the change made there reads it
// first, so that nothing is kept aside and no alias is lost.
TEST_F(alias_store_call_out, a_change_from_inside_reads_the_file_first) {
    const alias_list four = {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}};
    write_file_bytes(alias_file(), alias_file_of(four));
    install_file_faults({{"read", 1}, {"read", 2}});
    start(&alias_callback);
    take_told();
    armed_at = call_out::registration;
    meanwhile = [] {
        set_file_ops(nullptr);
        send_line("/addalias y 2");
    };
    send_line("/addalias x 1");
    EXPECT_EQ(meanwhile, nullptr);
    alias_list expected = {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}, {"/x", "1"}, {"/y", "2"}};
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "<missing>") << "nothing kept aside";
    expect_all_agree("after the late read from inside");
    EXPECT_TRUE(boxes_shown.empty()) << "no box: nothing failed in the end";
}

// A page Add whose alias a command from inside its registration deletes
// again: the outcome names no record that came, since the table holds none
// of them once the Add returns (the page would mark a released row).
TEST_F(alias_store_call_out, what_came_is_only_what_the_table_still_holds) {
    write_file_bytes(alias_file(), alias_file_of(five));
    start(&alias_callback);
    armed_at = call_out::registration;
    meanwhile = [] { send_line("/delalias x confirm"); };
    alias_change_outcome_record outcome = put_alias("/x", "1");
    EXPECT_EQ(meanwhile, nullptr);
    EXPECT_EQ(outcome.refusal, alias_change_refusal::none);
    EXPECT_TRUE(outcome.came.empty()) << "the record that came went again";
    EXPECT_EQ(find_alias("/x"), nullptr);
    expect_all_agree("after the Add and its deletion");
}

// A stop from inside the stop's own unregistrations adds nothing: each
// record is let go of once.
TEST_F(alias_store_call_out, a_stop_inside_the_stop_lets_go_of_each_record_once) {
    write_file_bytes(alias_file(), alias_file_of(five));
    start(&alias_callback);
    armed_at = call_out::unregistration;
    meanwhile = [] { clear_aliases(); };
    clear_aliases();
    EXPECT_EQ(meanwhile, nullptr);
    EXPECT_TRUE(registry_host.registered.empty());
    for (const std::string& fault : registry_host.faults) {
        ADD_FAILURE() << "the host saw: " << fault;
    }
    registry_host.faults.clear();
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(five));
}

}  // namespace
