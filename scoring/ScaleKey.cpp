/*
 * Reads a scale key file and either returns the whole key or every fault found. LoadScaleKey
 * fetches the bytes, ParseScaleKey feeds the meaningful lines to TKeyParser, which fills the key
 * and the fault list it was given by reference.
 */
#include "ScaleKey.h"

#include "KeyFields.h"
#include "KeyParser.h"
#include "TextFile.h"

#include <QCryptographicHash>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace Scoring {

namespace {

constexpr long long MaxKeyBytes = 1 << 20;

} // namespace

TOutcome<TScaleKey> ParseScaleKey(const QByteArray &bytes)
{
    TScaleKey key;
    // Set before parsing, so that a key that declares no band still has one.
    key.Bands = {TBand{}};
    TFailures faults;
    TKeyParser parser(key, faults);
    const QList<QByteArray> lines = TextFile::SplitLines(bytes);
    std::u32string decoded;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        // The decoded text is not used; the call only checks the line. Reading goes on, so that
        // later faults are reported too.
        if (!TextFile::DecodeUtf8(lines[i], decoded)) {
            faults.push_back({QStringLiteral("текст не в кодировке UTF-8."), line});
            continue;
        }
        const QString text = QString::fromUtf8(lines[i]).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = KeyFields::Split(text);
        // A spreadsheet's row of empty cells.
        if (fields.isEmpty()) {
            continue;
        }
        parser.Line(line, fields);
    }
    // Must follow the last line, since lines that name a scale wait until all scales are known.
    parser.Finish();
    if (!faults.empty()) {
        std::stable_sort(faults.begin(), faults.end(),
                         [](const TFailure &a, const TFailure &b) { return a.Line < b.Line; });
        return faults;
    }
    // Taken over the raw bytes, so even an edited comment changes it.
    key.Sha256 =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    return key;
}

TOutcome<TScaleKey> LoadScaleKey(const QString &path)
{
    const TOutcome<QByteArray> bytes =
        TextFile::ReadRegular(path, MaxKeyBytes, QStringLiteral("файл ключа"));
    return bytes ? ParseScaleKey(*bytes) : bytes.Failures();
}

} // namespace Scoring
