#pragma once

#include <string>
#include <vector>

// The inventory texts: the statements, the instruction and the practice statement.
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

struct TFault
{
    int Line = 0; // 1-based; 0 when the fault is the file's as a whole
    std::string Message;
};

struct TStatementFile
{
    std::vector<std::string> Statements;
    std::vector<TFault> Faults; // empty when Statements may be used
};

// The number and its noun in the form Russian gives it there: Counted(21, "строка", "строки",
// "строк") is "21 строка", 3 gives "3 строки", 11 and 5 give "строк".
std::string Counted(int count, const char *one, const char *few, const char *many);

// One fault a line, each after its line number: for the operator.
std::string Described(const std::vector<TFault> &faults);

// A statements file: UTF-8, one statement per line, line N is statement N. Lines are compared as
// they read: composed (NFC), without invisible characters, spaces trimmed and runs of them as one.
// Only a regular file is read; a FIFO or a device is refused without waiting on it.
TStatementFile ParseStatements(const std::string &bytes);
TStatementFile LoadStatements(const std::string &path);

} // namespace Resource
