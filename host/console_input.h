// Lines typed at the stand-in host's console, as a Windows client gets them:
// the keyboard's text in the ANSI code page, the one the plug-in's strings
// and alias.txt are in, not in the console's own (DOS) code page. What the
// host prints in the ANSI code page is shown right on the console too.
#pragma once

#include <windows.h>

#include <istream>
#include <streambuf>
#include <string>

// Reads the console with ReadConsoleW and hands out its text converted with
// WideCharToMultiByte(CP_ACP). Works only where standard input is a console.
class console_input_buffer : public std::streambuf {
public:
    console_input_buffer();

protected:
    int_type underflow() override;

private:
    HANDLE input_;
    std::string text_;
};

// A stream of the console's lines; is_console() says whether there is one.
class console_input_stream : public std::istream {
public:
    console_input_stream();
    static bool is_console();

private:
    console_input_buffer buffer_;
};

// While it lives, the console shows the bytes the host prints as ANSI text;
// the console's own output code page comes back afterwards.
class ansi_console_output {
public:
    ansi_console_output();
    ~ansi_console_output();
    ansi_console_output(const ansi_console_output&) = delete;
    ansi_console_output& operator=(const ansi_console_output&) = delete;

private:
    UINT saved_page_;
};
