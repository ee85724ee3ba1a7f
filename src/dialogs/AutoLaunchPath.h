// Command lines of the auto-started applications: which program a line
// starts (for its icon) and how a picked program file becomes a line.
// Portable: the file test and the expansion come from the caller.
#pragma once

#include <functional>
#include <string>

// The text inside a leading pair of double quotes (a doubled quote inside
// standing for one); a text that does not start with a quote, unchanged.
std::wstring WithoutLeadingQuotes(const std::wstring& Text);

// The program a command line names, as far as files exist: the line without
// its quotes and with its references expanded, cut back at blanks until a
// file of that name exists (or no blank is left).
std::wstring ProgramPathOf(const std::wstring& CommandLine,
                           const std::function<std::wstring(const std::wstring&)>& Expand,
                           const std::function<bool(const std::wstring&)>& FileExists);

// A picked program as a command line: in double quotes (inner quotes doubled)
// when it contains a blank, so the system does not cut it there.
std::wstring QuotedProgramPath(const std::wstring& FileName);
