// Memory that never comes back empty: without it the process ends with
// "Out of memory", reported with the help of a reserve taken first thing.
#pragma once

#include <cstddef>

// A block taken first thing and released only just before "Out of memory"
// is reported, so that the report itself has memory to work with.
extern void *memory_reserve;

void take_memory_reserve();

// "Out of memory", after the reserve has been given back.
[[noreturn]] void out_of_memory();

// malloc that never returns null.
void *xmalloc(std::size_t size);

// A heap copy of text, which the caller frees; null gives an empty text.
char *copy_string(const char *text);
