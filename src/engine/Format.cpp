/*
 * Formats translated texts without the C runtime: placeholders are scanned by hand, and each
 * argument is used only when its kind fits. A placeholder that does not fit is copied as written,
 * and its argument stays for the next placeholder: "%d %s" with the text "a" gives "%d a". A lone
 * % at the end is kept.
 */
#include "engine/Format.h"

// Digits are built from the low end; 0x1F gives six blanks followed by "1F". A 32-bit value never
// needs more than 8 digits.
std::wstring FormatHex8(uint32_t Value) {
    static const wchar_t Digits[] = L"0123456789ABCDEF";
    std::wstring hex;
    do {
        hex.insert(hex.begin(), Digits[Value & 0xF]);
        Value >>= 4;
    } while (Value != 0);
    if (hex.size() < 8)
        hex.insert(0, 8 - hex.size(), L' ');
    return hex;
}

// "Access is denied.\r\n" becomes "Access is denied"; text made only of blanks and dots becomes
// empty.
std::wstring TrimMessageTail(const std::wstring& Text) {
    size_t end = Text.size();
    while (end > 0) {
        wchar_t c = Text[end - 1];
        if (c <= L' ' || c == L'.')
            --end;
        else
            break;
    }
    return Text.substr(0, end);
}

std::wstring FormatText(const std::wstring& Format, const std::vector<TFormatArg>& Args) {
    std::wstring out;
    out.reserve(Format.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < Format.size(); ++i) {
        wchar_t c = Format[i];
        if (c != L'%' || i + 1 >= Format.size()) {
            out += c;
            continue;
        }
        wchar_t conversion = Format[i + 1];
        if (conversion == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        size_t len = 0;
        if (conversion == L's' || conversion == L'd' || conversion == L'u')
            len = 2;
        else if (conversion == L'8' && i + 2 < Format.size() && Format[i + 2] == L'x')
            len = 3;
        if (len == 0 || next >= Args.size()) {
            out += c; // not a placeholder we fill: keep it as written
            continue;
        }
        const TFormatArg& a = Args[next];
        bool fits = (conversion == L's') == (a.Kind() == TFormatArg::TKind::Text);
        if (!fits) {
            out.append(Format, i, len);
            i += len - 1;
            continue;
        }
        ++next;
        switch (conversion) {
        case L's':
            out += a.Text();
            break;
        case L'd':
            out += std::to_wstring(a.Signed());
            break;
        case L'u':
            out += std::to_wstring(a.Unsigned());
            break;
        default:
            // The %8x case; a Signed -1 becomes FFFFFFFF through the 32-bit cast.
            out += FormatHex8(static_cast<uint32_t>(a.Unsigned()));
            break;
        }
        i += len - 1;
    }
    return out;
}
