/*
 * Converts between proleptic Gregorian dates and day counts from 1970-01-01 by treating each year
 * as starting in March, so the leap day falls last and every 400-year era of 146097 days repeats
 * exactly. IsCalendarDate checks the text's shape, then proves the day exists by a round trip
 * through both conversions. UtcDateText floors seconds to whole days and formats the result.
 */
#include "base/CalendarDate.h"

#include <cstdio>

// H. Hinnant's algorithms: exact for every day, with no table and no time zone.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // A date in January or February counts in the previous March-based year, so February 29 is
    // that year's last day.
    year -= month <= 2;
    // Floors the division for negative years, so each era begins on a multiple of 400.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    // Day of the March-based year: 1970-01-01 gives month 10 and (1532 / 5) + 0 = 306, and then
    // doe 135080 plus era 4 × 146097 minus 719468 gives 0.
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = static_cast<long long>(yoe) + era * 400 + (month <= 2);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", year, month, day);
    return text;
}

bool IsCalendarDate(std::string_view date) {
    auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !digits(date.substr(0, 4)) ||
        !digits(date.substr(5, 2)) || !digits(date.substr(8, 2))) {
        return false;
    }
    auto number = [&](std::size_t at, std::size_t length) {
        unsigned value = 0;
        for (char c : date.substr(at, length)) {
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        return value;
    };
    const unsigned month = number(5, 2);
    const unsigned day = number(8, 2);
    // An impossible day rolls into the next month, so the round trip differs: 2023-02-29 comes
    // back as "2023-03-01".
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
           CivilFromDays(DaysFromCivil(number(0, 4), month, day)) == date;
}

std::string UtcDateText(std::int64_t seconds) {
    // Rounds toward minus infinity, so -1 second gives day -1, which is 1969-12-31.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return CivilFromDays(days);
}
