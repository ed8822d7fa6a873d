#pragma once

#include <QStringList>

// tirvane --score KEY FILE...: scores the finished records given, or found in the folders given,
// with the scale key, writing the result files beside each, and tells one line per record.
namespace ScoreCommand {

// 0 when every record was scored, 1 when one was not, 2 when the key or the operands are refused.
int Run(const QStringList &operands);

} // namespace ScoreCommand
