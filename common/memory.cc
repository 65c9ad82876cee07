/*
 * Allocation that ends the process with "Out of memory" instead of returning null, freeing a small
 * reserve first so the report can allocate.
 */
#include "memory.h"

#include "program.h"

#include <cstdlib>
#include <cstring>

void *memory_reserve = nullptr;

void take_memory_reserve() { memory_reserve = std::malloc(1024); }

void out_of_memory() {
    std::free(memory_reserve);
    memory_reserve = nullptr;
    fatal_error("Out of memory");
}

void *xmalloc(std::size_t size) {
    void *block = std::malloc(size);
    if (block == nullptr)
        out_of_memory();
    return block;
}

char *copy_string(const char *text) {
    if (text == nullptr)
        text = "";
    const std::size_t length = std::strlen(text);
    char *copy = static_cast<char *>(xmalloc(length + 1));
    // length + 1 copies the terminating null as well.
    std::memcpy(copy, text, length + 1);
    return copy;
}
