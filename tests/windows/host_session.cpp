/*
 * Runs a program beside the tests with its input and output on pipes, and talks to it line by
 * line. Both constructors build a command line for start(). send() counts the lines written, and
 * the waiting methods pull output through read_more() into printed_ until they find what they want
 * or the output ends. end() closes the input, reads the rest and gives the exit code.
 */
#include "tests/windows/host_session.h"

#include "tests/windows/plugin_fixture.h"

host_session::host_session(const std::string& directory) {
    start("\"" + file_beside_program("alias_host.exe") + "\" --print-boxes --data \"" +
          directory.substr(0, directory.size() - 1) + "\"");
}

host_session::host_session(const std::string& program, const std::string& arguments) {
    start("\"" + file_beside_program(program) + "\" " + arguments);
}

void host_session::start(const std::string& given) {
    std::string command = given;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE child_input = nullptr;
    HANDLE child_output = nullptr;
    EXPECT_TRUE(CreatePipe(&child_input, &input_, &inherit, 0));
    EXPECT_TRUE(CreatePipe(&output_, &child_output, &inherit, 0));
    // The program must not inherit this process's ends: with its own copy of input_ it would never
    // see the end of its input.
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_input;
    startup.hStdOutput = child_output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &process))
        << command;
    // While this process held child_output open, ReadFile would not report the end of the output,
    // and wait_for_end() would block.
    CloseHandle(child_input);
    CloseHandle(child_output);
    CloseHandle(process.hThread);
    process_ = process.hProcess;
}

host_session::~host_session() {
    end();
    CloseHandle(output_);
    CloseHandle(process_);
}

void host_session::send(const std::string& line) {
    std::string bytes = line + "\n";
    DWORD put = 0;
    // A program that was killed reads no more: the line is lost with it.
    if (WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr)) {
        ++sent_;
    }
}

// Both counts run over the whole session: after three sends, three answers must have been printed
// in all.
void host_session::wait_for_answers() {
    while (answers() < sent_ && read_more()) {
    }
}

void host_session::wait_for(const std::string& text) {
    while (printed_.find(text) == std::string::npos && read_more()) {
    }
}

// input_ is cleared so that the destructor can call this again after a test has.
unsigned long host_session::end() {
    if (input_) {
        CloseHandle(input_);
        input_ = nullptr;
    }
    return wait_for_end();
}

unsigned long host_session::wait_for_end() {
    // Output is drained before the wait, since a program blocked on a full pipe could not end.
    while (read_more()) {
    }
    EXPECT_EQ(WaitForSingleObject(process_, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

size_t host_session::answers() const {
    size_t count = 0;
    for (size_t at = 0; (at = printed_.find("taken by the plug-in:", at)) != std::string::npos; ++at) {
        ++count;
    }
    return count;
}

bool host_session::read_more() {
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(output_, buffer, sizeof buffer, &got, nullptr) || got == 0) {
        return false;
    }
    printed_.append(buffer, got);
    return true;
}
