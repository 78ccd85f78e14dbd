// A client as its own process on a data directory: alias_host.exe with
// --print-boxes, or another program that speaks as it does. Its lines are
// sent through a pipe and what it prints is read back: each line answered
// ("taken by the plug-in:"), each box printed and pressed.
#pragma once

#include <windows.h>

#include <string>

class host_session {
public:
    // alias_host.exe --print-boxes --data directory.
    explicit host_session(const std::string& directory);
    // The program beside the test's, with arguments (quoted as they must be).
    host_session(const std::string& program, const std::string& arguments);
    ~host_session();
    host_session(const host_session&) = delete;
    host_session& operator=(const host_session&) = delete;

    void send(const std::string& line);
    // Reads until every line sent has been answered, or the program ended.
    void wait_for_answers();
    // Reads until text has been printed, or the program ended.
    void wait_for(const std::string& text);
    // Closes the input: the host stops and unloads the plug-in, and ends;
    // reads what it printed until then. Its exit code.
    unsigned long end();
    // Reads until the program has ended (killed, or its input closed).
    unsigned long wait_for_end();

    const std::string& printed() const { return printed_; }
    // The lines sent that were answered.
    size_t answers() const;

private:
    void start(const std::string& command);
    bool read_more();

    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    HANDLE process_ = nullptr;
    size_t sent_ = 0;
    std::string printed_;
};
