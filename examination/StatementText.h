#pragma once

#include <string>

// How a statement reads on screen. A statements file may give a word in both grammatical genders
// as {masculine|feminine}, for instance "{поступил|поступила}"; a brace that does not open such a
// mark is text like any other, so a file without marks reads as written.
namespace StatementText {

enum class TForm
{
    Masculine,
    Feminine,
    // Both forms at once, "поступил(а)" or "здоровым (здоровой)": for what describes a statement
    // to every subject alike, such as an export's labels.
    Both,
};

// The form for the sex as registered (0 male, 1 female); Both when none is.
TForm FormFor(int sex);

// The statement with every mark given in that form. UTF-8 in and out.
std::string Resolved(const std::string &statement, TForm form);

// The statement in the subject's form with each one-letter word ("я", "в", "и") joined to the next
// by a no-break space, so that no line on screen ends with one.
std::string OnScreen(const std::string &statement, int sex);

} // namespace StatementText
