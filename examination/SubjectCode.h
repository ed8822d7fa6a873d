#pragma once

#include <string>

// Why the subject code typed at registration cannot be taken, or empty when it can. A code that
// mixes Cyrillic and Latin letters, where some of them look alike in both (С and C, О and O, Р
// and P, А and A, Е and E, К and K, М and M, Н and H, Т and T, Х and X, В and B), would file one
// subject's retests under codes that look the same and differ; it is refused, saying which
// letters are of which alphabet. The code is UTF-8.
std::string SubjectCodeRefusal(const std::string &code);
