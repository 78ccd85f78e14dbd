// What a reliability test tried and what it saw, for docs/reliability.md.
// One line per fact, "section<TAB>what<TAB>seen", in
// reliability-figures/<program>.txt below the directory the test runs in
// (CTest runs each test in its build folder). Only the standard library, so
// the Windows tests use it too.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// Starts each figure file afresh on its first use in the process, then
// appends to it.
inline void report_figure(const std::string& program, const std::string& section,
                          const std::string& what, const std::string& seen) {
    static std::map<std::string, std::ofstream> files;
    std::ofstream& figures = files[program];
    if (!figures.is_open()) {
        std::error_code ignored;
        std::filesystem::create_directories("reliability-figures", ignored);
        figures.open("reliability-figures/" + program + ".txt", std::ios::trunc);
    }
    figures << section << '\t' << what << '\t' << seen << '\n';
    figures.flush();
}
