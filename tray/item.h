// The item on the bus, /StatusNotifierItem: its properties read from the
// pictures and the time text (pictures.h), and the signals that tell the
// panel what changed.
#pragma once

#include "pictures.h"

constexpr const char ITEM_PATH[] = "/StatusNotifierItem";
constexpr const char ITEM_INTERFACE[] = "org.kde.StatusNotifierItem";

// Puts the item on the session bus; a failure ends the process.
void serve_item();

// Tells the panel what changed: NewIcon for the pictures, NewTitle and
// NewToolTip for the text; nothing for nothing.  A failure ends the
// process.
void announce(const PictureChanges &changes);
