/*
 * Splits into the caller's own tm; a null result becomes false.
 */
#include "CivilTime.h"

bool LocalTime(std::time_t seconds, std::tm &local)
{
    return localtime_r(&seconds, &local) != nullptr;
}

bool UtcTime(std::time_t seconds, std::tm &utc)
{
    return gmtime_r(&seconds, &utc) != nullptr;
}
