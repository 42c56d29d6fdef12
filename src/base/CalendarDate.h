#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Dates of the proleptic Gregorian calendar as "YYYY-MM-DD", counted in days since 1970-01-01:
// what a version file's expiry is written in, by the publisher's tool and read by the client.

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);
std::string CivilFromDays(std::int64_t days);

// "YYYY-MM-DD" naming a day that exists (no 2023-02-29, no month 13).
bool IsCalendarDate(std::string_view date);

// The UTC date of a time in seconds since the epoch, before it as well.
std::string UtcDateText(std::int64_t seconds);
