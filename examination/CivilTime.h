#pragma once

#include <ctime>

// The thread-safe forms of localtime and gmtime (the record's writer thread reads the time too);
// false when the time cannot be split.
bool LocalTime(std::time_t seconds, std::tm &local);
bool UtcTime(std::time_t seconds, std::tm &utc);
