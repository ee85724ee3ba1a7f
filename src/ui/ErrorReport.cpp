/*
 * Reports the exception being handled by rethrowing it to read its text, with at most one report
 * box up at a time.
 */
#include "ui/ErrorReport.h"

#include "base/Exception.h"
#include "base/Text.h"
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
        // The C runtime's texts are UTF-8.
        text = Utf8ToWide(e.what());
    } catch (...) {
        text = L"Unexpected error";
    }
    // The exception is already caught, so dropping it ends it quietly. The inner try keeps a
    // failing report from escaping noexcept.
    if (reporting)
        return;
    reporting = true;
    try {
        ShowErrorReport(Owner, text);
    } catch (...) {
    }
    reporting = false;
}
