// Widening a dialog for languages with longer words: the window grows, the
// controls that span the dialog grow with it and those at its right edge move.
#pragma once

#include "ui/Form.h"

#include <span>

// Call after the form's window has grown by Extra pixels.
void WidenControls(const TForm& Form, int Extra, std::span<const int> StretchedIds,
                   std::span<const int> MovedIds);
