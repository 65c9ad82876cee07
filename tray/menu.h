// The item's menu on the bus, /MenuBar: one entry, "Quit", which asks the
// loop to end.
#pragma once

constexpr const char MENU_PATH[] = "/MenuBar";

// Set once "Quit" has been clicked; the loop then ends with status 0.
extern bool quit_chosen;

// Puts the menu on the session bus; a failure ends the process.
void serve_menu();
