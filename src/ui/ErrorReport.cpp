#include "ui/ErrorReport.h"

// The only include of the exception base in this layer.
#include "engine/Exceptions.h"
#include "ui/Prompt.h"

#include <string>

void ReportCurrentException(HWND Owner) noexcept {
    static bool reporting = false;
    std::wstring text;
    try {
        throw;
    } catch (const Exception& e) {
        text = e.Message();
    } catch (const std::exception& e) {
        std::string narrow = e.what();
        text.assign(narrow.begin(), narrow.end());
    } catch (...) {
        text = L"Unexpected error";
    }
    if (reporting)
        return;
    reporting = true;
    try {
        ShowErrorReport(Owner, text);
    } catch (...) {
    }
    reporting = false;
}
