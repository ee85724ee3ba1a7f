/*
 * Widens every stretched control by Extra and moves every moved control right by Extra, keeping
 * all other positions and sizes; an id in both lists gets both changes.
 */
#include "dialogs/WiderForm.h"

void WidenControls(const TForm& Form, int Extra, std::span<const int> StretchedIds,
                   std::span<const int> MovedIds) {
    for (int id : StretchedIds) {
        TWindow control = Form.Item(id);
        RECT r = control.RectInParent();
        control.Move(r.left, r.top, r.right - r.left + Extra, r.bottom - r.top);
    }
    for (int id : MovedIds) {
        TWindow control = Form.Item(id);
        RECT r = control.RectInParent();
        control.Move(r.left + Extra, r.top, r.right - r.left, r.bottom - r.top);
    }
}
