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

} // namespace Resource
