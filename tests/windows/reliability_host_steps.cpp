/*
 * Builds the step records that tests list in tables, and reads them back for checks and traces.
 * Each builder sets the fields its action uses and leaves the others empty or 0; the fixture's
 * run_step later interprets them by action. A new action therefore needs a case in run_step and in
 * describe, and one in calls_plugin_main if its answer comes from plugin_main.
 */
#include "tests/windows/reliability_host_steps.h"

// Suits actions that need no data. The number is 0, so step(host_action::page_remove) means row 0,
// just like page_remove_step(0).
host_step_record step(host_action action) {
    return {action, "", "", 0};
}

host_step_record event_step(const std::string& name) {
    return {host_action::event, name, "", 0};
}

host_step_record line_step(const std::string& line) {
    return {host_action::line, line, "", 0};
}

// The line travels in the expansion field; run_step copies it into the request's text buffer and
// passes the command as command_name.
host_step_record kept_request_step(const std::string& command, const std::string& line) {
    return {host_action::kept_request, command, line, 0};
}

// The code is kept in number. prefs_null_record doesn't use it, as there is no record to carry it.
host_step_record prefs_step(host_action action, const std::string& event, int code) {
    return {action, event, "", code};
}

host_step_record page_add_step(const std::string& name, const std::string& expansion) {
    return {host_action::page_add, name, expansion, 0};
}

// Rows count from 0. A row beyond the list is allowed: nothing is clicked, but Remove is still
// pressed.
host_step_record page_remove_step(int row) {
    return {host_action::page_remove, "", "", row};
}

// Tells a test which answers of run_step to hold to 0. open_page is left out although it may send
// "prefsShow", since it answers 0 on its own when it creates the window.
bool calls_plugin_main(const host_step_record& step) {
    switch (step.action) {
    case host_action::load:
    case host_action::load_null_record:
    case host_action::load_null_strings:
    case host_action::load_null_callback:
    case host_action::start:
    case host_action::stop:
    case host_action::unload:
    case host_action::event:
    case host_action::null_event:
    case host_action::hide_page:
    case host_action::destroy_page:
    case host_action::prefs_null_record:
    case host_action::prefs_null_page_name:
        return true;
    // Lines and requests return the callback's answer, which may rightly be other than 0. An
    // action missing above goes unchecked without notice.
    default:
        return false;
    }
}

std::string describe(const host_step_record& step) {
    switch (step.action) {
    case host_action::load:
        return "load";
    case host_action::load_null_record:
        return "load (null record)";
    case host_action::load_null_strings:
        return "load (null strings)";
    case host_action::load_null_callback:
        return "load (null host_callback)";
    case host_action::start:
        return "start";
    case host_action::stop:
        return "stop";
    case host_action::unload:
        return "unload";
    case host_action::event:
        // An empty name is spelled out, as a bare pair of quotes is easily overlooked in a trace.
        return step.text.empty() ? "(empty event)" : "\"" + step.text + "\"";
    case host_action::null_event:
        return "(null event)";
    case host_action::line:
        return "\"" + step.text + "\"";
    case host_action::keep_callback:
        return "(callback kept)";
    case host_action::kept_request:
        // Shows the line and not the command: the step for "/addalias a b" reads kept callback
        // "/addalias a b".
        return "kept callback \"" + step.expansion + "\"";
    case host_action::request_null_record:
        return "kept callback (null record)";
    case host_action::request_null_command:
        return "kept callback (null command_name)";
    case host_action::request_null_text:
        return "kept callback (null text)";
    case host_action::request_null_name:
        return "kept callback (null request name)";
    case host_action::open_page:
        return "prefsShow";
    case host_action::hide_page:
        return "prefsShow 0";
    case host_action::destroy_page:
        return "prefsAction 2";
    case host_action::close_page:
        return "page closed";
    case host_action::prefs_null_record:
        return step.text + " (null record)";
    case host_action::prefs_null_page_name:
        return step.text + " " + std::to_string(step.number) + " (null page_name)";
    case host_action::page_add:
        return "page Add \"" + step.text + "\"";
    case host_action::page_remove:
        return "page Remove row " + std::to_string(step.number);
    case host_action::page_clear:
        return "page Clear";
    case host_action::bar_alias_file:
        return "alias.txt unreadable";
    case host_action::unbar_alias_file:
        return "alias.txt readable again";
    }
    // Reached only by an action that has no case above.
    return "?";
}
