/*
 * Takes one reading of the steady clock and the wall clock together, splits the wall time into
 * local and UTC fields, and gets the offset in minutes from the difference between the two.
 */
#include "CivilTime.h"
#include "Clock.h"

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, so that the leap day comes last; 1970-01-01 falls in year 1969
    // of era 4, on its day 135080, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

long long SecondsOf(const std::tm &t)
{
    return DaysFromCivil(t.tm_year + 1900LL, static_cast<unsigned>(t.tm_mon + 1),
                         static_cast<unsigned>(t.tm_mday)) *
               86400 +
           t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
}

} // namespace

TClockReading TSystemClock::Read()
{
    TClockReading reading;
    reading.Steady = std::chrono::steady_clock::now();
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now - std::chrono::system_clock::from_time_t(seconds))
                            .count();

    // Only a clock gone far wrong gives a time that does not split: it reads as the epoch.
    std::tm local = {};
    std::tm utc = {};
    if (!LocalTime(seconds, local) || !UtcTime(seconds, utc)) {
        local = utc = std::tm{};
        local.tm_year = utc.tm_year = 70;
        local.tm_mday = utc.tm_mday = 1;
    }

    reading.Wall.Date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    // to_time_t may round up, which makes millis negative; it is then held at 0.
    reading.Wall.Time = {static_cast<std::uint16_t>(local.tm_hour),
                         static_cast<std::uint16_t>(local.tm_min),
                         static_cast<std::uint16_t>(local.tm_sec),
                         static_cast<std::uint16_t>(millis < 0 ? 0 : millis)};
    // Whole dates are subtracted, not hours alone: 02:00 local on the 1st against 23:00 UTC the
    // day before gives 180, not -1260.
    reading.Wall.UtcOffsetMinutes = static_cast<int>((SecondsOf(local) - SecondsOf(utc)) / 60);
    return reading;
}
