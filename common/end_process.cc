/*
 * Ends the process at once with the given status, through std::exit.
 */
#include "program.h"

#include <cstdlib>

void end_process(int status) { std::exit(status); }
