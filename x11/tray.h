// quadrix-x -tray: the clock as an icon in the X system tray of the
// default screen, a window that the tray embeds (XEmbed).
#pragma once

// Connects to the display, docks a window into the tray (waiting for one
// to start when there is none, and docking again into each that follows),
// keeps its picture current at whatever size the tray gives it until
// SIGTERM or SIGINT, and returns the exit status, 0.
int run_tray();
