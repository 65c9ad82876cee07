/*
 * Parses a decimal int as atoi does, but clamps at the range of int instead of overflowing.
 */
#include "numbers.h"

#include <climits>

int read_number(const char *text) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    // The white space of the C locale, as atoi skips it.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    // As a long long, -INT_MIN is INT_MAX + 1, so a negative number can reach INT_MIN exactly
    // while a positive one stops at INT_MAX.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        if (value > limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}
