#include "CopyMaker.h"

// This build has no spreadsheet writer: the CSV is the whole record.
TCopyMakers StandardCopies()
{
    return {};
}
