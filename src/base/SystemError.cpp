/*
 * Asks the system for an error code's message in a buffer it allocates, which the owner frees on
 * return, then trims the end for use inside a longer sentence.
 */
#include "base/SystemError.h"

#include <windows.h>

#include "base/Handles.h"

std::wstring SystemErrorText(uint32_t Code) {
    TLocalMemory<wchar_t> buffer;
    DWORD len = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, Code, 0, reinterpret_cast<wchar_t*>(buffer.Put()), 0, nullptr);
    if (len == 0 || !buffer)
        return std::wstring();
    std::wstring text(buffer.Get(), len);
    // E.g. "Access is denied.\r\n" comes back as "Access is denied".
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.'))
        text.pop_back();
    return text;
}
