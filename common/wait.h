// The one wait of a clock's loop: for its descriptors (the connection, the
// stop signals) or the next tick of the wall clock (ticks.h), whichever
// comes first.
#pragma once

#include <poll.h>

// Waits in ppoll until one of the count descriptors of watched is ready
// (their revents tell which), or until just after the wall clock's next
// multiple of interval seconds.  Gives what ppoll gives: how many are
// ready, 0 at the time-out, or -1 with errno (EINTR: a signal came).
// tick tells whether the multiple has come: at the time-out, or when the
// wait ends at or after the time it was to end.  A wall clock that stands
// still (frozen for a test) never gets there: the time-out alone counts.
int wait_for_tick(pollfd watched[], int count, int interval, bool &tick);
