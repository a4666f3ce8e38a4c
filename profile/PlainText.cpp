/*
 * Three independent, stateless text helpers: two format into fixed stack buffers, one masks
 * control bytes in place.
 */
#include "PlainText.h"

#include <cstdio>

std::string hexId(std::uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id));
    return text;
}

std::string utcTimeText(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // Floor, unlike truncation, puts a time before 1970 on the earlier day, so the clock part is
    // never negative.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{floor<seconds>(time - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::string printable(std::string text)
{
    for (char &c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would otherwise compare below 0x20 and
        // become '?'.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            c = '?';
    }
    return text;
}
