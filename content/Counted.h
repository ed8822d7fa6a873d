#pragma once

#include <QString>

namespace Resource {

// The number and its noun in the form Russian gives it there: Counted(21, "строка", "строки",
// "строк") is "21 строка", 3 gives "3 строки", 11 and 5 give "строк". The nouns are UTF-8.
QString Counted(int count, const char *one, const char *few, const char *many);

} // namespace Resource
