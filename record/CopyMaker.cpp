#include "CopyMaker.h"

#include "ResultsXlsx.h"

TCopyMakers StandardCopies()
{
    return {{QStringLiteral(".xlsx"), QStringLiteral("копию результатов для электронных таблиц"),
             &ResultsXlsx::Bytes}};
}
