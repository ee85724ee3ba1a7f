// Text helpers of the test programs. Portable: no Windows header, so the
// tests of the portable units can use them on any system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"
#include "base/Text.h"

// UTF-8, for failure messages and traces.
inline std::string Narrow(std::wstring_view Text) {
    return WideToUtf8(Text);
}

// The lines of a message, split at "\r\n".
inline std::vector<std::wstring> Lines(std::wstring_view Text) {
    std::vector<std::wstring> lines;
    for (;;) {
        const size_t end = Text.find(L"\r\n");
        lines.emplace_back(Text.substr(0, end));
        if (end == std::wstring_view::npos)
            return lines;
        Text.remove_prefix(end + 2);
    }
}

// The first line of a message: the text that says which step failed.
inline std::wstring FirstLine(std::wstring_view Text) {
    return std::wstring(Text.substr(0, Text.find(L"\r\n")));
}
inline std::wstring FirstLine(const Exception& e) {
    return FirstLine(e.Message());
}

// The message of the TError that Action raises; empty when it raises none.
// Another exception passes on and fails the test.
template <typename TError = Exception, typename TAction> std::wstring ErrorOf(TAction&& Action) {
    try {
        Action();
    } catch (const TError& e) {
        return e.Message();
    }
    return std::wstring();
}
