#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Why something could not be done, for the operator: every reader, parser and writer of the
// program says it this way.
struct TFailure
{
    TFailure() = default;
    TFailure(QString message, int line = 0, int code = 0, QString path = QString())
        : Message(std::move(message)), Line(line), Code(code), Path(std::move(path))
    {
    }

    // In the program's own Russian words, without a capital or a full stop where it is told
    // after a path or a line number.
    QString Message;
    // The line of the file it is about, from 1; 0 when it is about the file as a whole.
    int Line = 0;
    // The system's error code behind it (see SystemError); 0 when no system call failed.
    int Code = 0;
    // The file or folder it is about; empty when the caller names it.
    QString Path;
};
using TFailures = std::vector<TFailure>;

// A value, or the failures that kept it from being made: never both, never neither.
template <typename T> class TOutcome
{
public:
    TOutcome(T value) : Made(std::move(value)) {}
    TOutcome(TFailure failure) : Why{std::move(failure)} {}
    // failures holds at least one.
    TOutcome(TFailures failures) : Why(std::move(failures)) {}

    bool Ok() const { return Made.has_value(); }
    explicit operator bool() const { return Ok(); }
    const T &Value() const { return *Made; }
    T &Value() { return *Made; }
    const T &operator*() const { return *Made; }
    const T *operator->() const { return &*Made; }
    // Empty when Ok().
    const TFailures &Failures() const { return Why; }
    // The first failure; only when !Ok().
    const TFailure &Failure() const { return Why.front(); }

private:
    std::optional<T> Made;
    TFailures Why;
};

namespace Failures {

// One failure a line, each after its line number ("Строка 5: …"): for the operator.
QString Described(const TFailures &failures);

// The first failure on one line, after its line number, and how many more there are:
// "строка 5: … (и ещё 2 ошибки)".
QString OnOneLine(const TFailures &failures);

} // namespace Failures
