/*
 * Turns a colour name into 0xRRGGBB: a name starting with '#' is read as hex digits, and any other
 * name is looked up in an rgb.txt-style database file. Lookup folds case and drops spaces and tabs
 * on both sides, and the first matching line wins. On failure rgb is left untouched.
 */
#include "colour_names.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Any character that is not a hex digit gives -1.
int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// #RGB, #RRGGBB, #RRRGGGBBB or #RRRRGGGGBBBB: each group holds the top
// bits of a 16-bit value, of which the colour keeps the top 8.
bool read_hex(const char *digits, std::uint32_t &rgb) {
    const std::size_t length = std::strlen(digits);
    // Only 3, 6, 9 or 12 digits are accepted, one equal group per colour part.
    if (length == 0 || length % 3 != 0 || length > 12)
        return false;
    const std::size_t group = length / 3;
    std::uint32_t result = 0;
    for (std::size_t part = 0; part < 3; part++) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < group; i++) {
            const int digit = hex_digit(digits[part * group + i]);
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // A group of n digits fills the top 4n of 16 bits, and the top 8 are kept. "#f80" gives
        // 0xf000 >> 8 = 0xf0 for red, so 0xf08800. "#123456789abc" gives 0x12, 0x56 and 0x9a.
        const std::uint32_t sixteen_bits = value << (16 - 4 * group);
        result = result << 8 | sixteen_bits >> 8;
    }
    rgb = result;
    return true;
}

// A name as the database is searched: lower case, without spaces.
std::string folded(const char *name) {
    std::string out;
    for (const char *p = name; *p != '\0'; p++) {
        const char c = *p;
        // Spaces and tabs are removed anywhere in the name; only ASCII capitals are lowered.
        if (c == ' ' || c == '\t')
            continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

// A line of rgb.txt: three numbers from 0 to 255, then the name up to the
// end of the line; "!" starts a comment.
bool read_entry(const char *line, std::uint32_t &rgb, std::string &name) {
    const char *p = line;
    std::uint32_t value = 0;
    for (int part = 0; part < 3; part++) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p < '0' || *p > '9')
            return false;
        int number = 0;
        // The digit loop stops once the number passes 255, so it cannot overflow: "2560" stops at
        // 256 and the line is rejected.
        for (; *p >= '0' && *p <= '9' && number <= 255; p++)
            number = number * 10 + (*p - '0');
        if (number > 255)
            return false;
        value = value << 8 | static_cast<std::uint32_t>(number);
    }
    // The third number must be followed by a space or tab before the name.
    if (*p != ' ' && *p != '\t')
        return false;
    name = folded(p);
    // fgets keeps the line end, which folding leaves in place, so it is stripped here.
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    rgb = value;
    return !name.empty();
}

bool look_up(const char *name, std::uint32_t &rgb, const char *database) {
    const std::string wanted = folded(name);
    if (wanted.empty())
        return false;
    std::FILE *file = std::fopen(database, "r");
    if (file == nullptr)
        return false;
    char line[256];
    std::string entry;
    std::uint32_t value = 0;
    bool found = false;
    // The file is closed and the scan stops at the first line whose folded name equals the wanted
    // one.
    while (!found && std::fgets(line, sizeof line, file) != nullptr)
        found = read_entry(line, value, entry) && entry == wanted;
    std::fclose(file);
    if (found)
        rgb = value;
    return found;
}

}  // namespace

bool read_colour(const char *name, std::uint32_t &rgb, const char *database) {
    // name must not be null; "#" alone leaves no digits, so it gives false.
    if (name[0] == '#')
        return read_hex(name + 1, rgb);
    return look_up(name, rgb, database);
}
