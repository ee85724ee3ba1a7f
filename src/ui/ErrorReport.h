// The program's default report for an exception nobody else caught.
#pragma once

#include <windows.h>

// Call inside a catch block: shows the caught exception's text through the
// default error report. While one report is up, further errors (a handler
// re-entered by the report box's own message loop, a paint that keeps
// failing) are dropped instead of stacking boxes.
void ReportCurrentException(HWND Owner) noexcept;
