/*
 * For tests, ends the process by throwing ProcessEnd after flushing stderr.
 */
#include "end_process_test.h"
#include "program.h"

#include <cstdio>

void end_process(int status) {
    std::fflush(stderr);
    throw ProcessEnd{status};
}
