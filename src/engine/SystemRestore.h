// System Restore, switched per drive through its automation objects (WMI).
#pragma once

// Switches System Restore on or off for one drive; false on any failure,
// including a system that has no System Restore. COM must be initialised.
bool SetSystemRestore(wchar_t Letter, bool Enable);
