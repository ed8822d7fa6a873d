#pragma once

#include "ScaleKey.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The fields of a scale key's lines and the values written in them, as a person in a text editor
// or a spreadsheet writes them.
namespace Scoring::KeyFields {

// The fields of one line: separated by ";" or a tab, as a spreadsheet saves them, a field in
// double quotes taken as written (a doubled quote inside is one), spaces around a field and the
// empty fields a spreadsheet pads a row with at its end dropped.
QStringList Split(const QString &line);

// A decimal as a person or a spreadsheet writes it, with a point or a comma, to the millionth.
std::optional<TMicros> Decimal(const QString &text);

std::optional<int> Whole(const QString &text);

// As in the record: 0 male, 1 female.
std::optional<std::int8_t> Sex(const QString &text);

} // namespace Scoring::KeyFields
