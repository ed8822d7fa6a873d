#pragma once

#include <string>
#include <vector>

// The inventory texts: the statements, the instruction and the practice statement. Plain C++,
// for the examination too.
namespace Resource {

constexpr int StatementCount = 434;
constexpr int MinStatementLength = 15;
constexpr int MaxStatementLength = 150;

// The statements compiled into the program, statement N at index N - 1, UTF-8.
const std::vector<std::string> &Statements();
// Statement number 1..StatementCount.
const std::string &Statement(int number);
// The instruction and the practice statement, lines separated by '\n'.
const std::string &InstructionText();
const std::string &SampleStatement();
// The instruction for a subject who hears the statements read aloud: it says how to hear one
// again, in a paragraph before the last.
const std::string &ReadAloudInstruction();

// The number and its noun in the form Russian gives it there: Counted(21, "строка", "строки",
// "строк") is "21 строка", 3 gives "3 строки", 11 and 5 give "строк".
std::string Counted(int count, const char *one, const char *few, const char *many);

} // namespace Resource
