/*
 * Derives instants, age and duration from the local readings in a row. Instant is the common
 * ground for the start, the duration and the UTC reading, while the age goes by local calendar
 * dates alone.
 */
#include "StudyRow.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

namespace {

constexpr std::int64_t SecondsPerDay = 24 * 60 * 60;
// QDate's Julian day of 1970-01-01.
constexpr std::int64_t UnixEpochDay = 2440588;

} // namespace

std::int64_t TStudyRow::Instant(const TLocalDateTime &at)
{
    const std::int64_t day = QDate(at.Date.Year, at.Date.Month, at.Date.Day).toJulianDay();
    // Local time minus its offset: 03:00 on 1970-01-01 at +180 minutes is 10800 - 10800 = 0.
    // Milliseconds are dropped.
    return (day - UnixEpochDay) * SecondsPerDay + at.Time.Hour * 3600 + at.Time.Minute * 60 +
           at.Time.Second - std::int64_t{at.UtcOffsetMinutes} * 60;
}

TLocalDateTime TStudyRow::InUtc(const TLocalDateTime &at)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(Instant(at), QTimeZone::utc());
    const QDate date = utc.date();
    const QTime time = utc.time();
    // The date can change too: 01:30 on 2 January at +180 is 22:30 on 1 January. Milliseconds come
    // from at, since Instant lost them.
    return {{date.year(), date.month(), date.day()},
            {static_cast<std::uint16_t>(time.hour()), static_cast<std::uint16_t>(time.minute()),
             static_cast<std::uint16_t>(time.second()), at.Time.Millisecond},
            0};
}

std::int64_t TStudyRow::StartInstant() const
{
    return Instant(StartedAt);
}

std::optional<int> TStudyRow::AgeYears() const
{
    if (!BirthDate) {
        return std::nullopt;
    }
    const TDate &on = StartedAt.Date;
    const TDate &born = *BirthDate;
    // Born 15 May 2000, a subject is 19 on 14 May 2020 and 20 the day after.
    const bool hadBirthday =
        on.Month > born.Month || (on.Month == born.Month && on.Day >= born.Day);
    return on.Year - born.Year - (hadBirthday ? 0 : 1);
}

std::optional<std::int64_t> TStudyRow::DurationSeconds() const
{
    if (!FinishedAt) {
        return std::nullopt;
    }
    // Each reading is taken with its own offset, so a clock change during the examination does not
    // alter the duration.
    return Instant(*FinishedAt) - Instant(StartedAt);
}
