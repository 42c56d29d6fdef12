// Where the client's windows go: centred on the work area, or shown off the screen while their
// page loads.
#pragma once

#include "platform/window.h"

class CKXForm;

// The primary monitor's area that panels and task bars leave free, in screen coordinates.
RECT WorkArea();
// The centring rule of every placement: centred within the work area, its origin included, so a
// panel at the top or left, or a primary monitor not at (0, 0), does not leave the window
// straddling it. Where the work area starts at (0, 0) this is the original rule,
// ((right - width) / 2, (bottom - height) / 2).
POINT CentredIn(const RECT& work, int width, int height);
POINT CenteredPosition(const RECT& client);

// Visible to the system (its page loads and renders) but off the screen and off the task bar;
// topMost: above every window that is not.
void PlaceHidden(CKXForm& form, bool topMost);
// A normal application window again, centred unless keepPosition, and shown.
void ShowFormCentered(CKXForm& form, bool keepPosition, bool topMost);
