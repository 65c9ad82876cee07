// SIGTERM and SIGINT, for the clocks that leave something behind or close
// a connection before they end: the signals are blocked and come through a
// descriptor (a signalfd) that the loop waits on beside its others, so one
// that comes at any moment wakes the next wait, and the loop ends in its
// own time.
#pragma once

// The descriptor that becomes readable once a stop signal has come.  When
// it cannot be made, the process ends with status 1 and a message.
int watch_stop_signals();
