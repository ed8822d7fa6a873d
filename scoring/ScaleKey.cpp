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

TKeyFile ParseScaleKey(const QByteArray &bytes)
{
    TKeyFile file;
    file.Key.Bands = {TBand{}};
    TKeyParser parser(file.Key, file.Faults);
    const QList<QByteArray> lines = TextFile::SplitLines(bytes);
    std::u32string decoded;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        if (!TextFile::DecodeUtf8(lines[i], decoded)) {
            file.Faults.push_back({QStringLiteral("текст не в кодировке UTF-8."), line});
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
    parser.Finish();
    std::stable_sort(file.Faults.begin(), file.Faults.end(),
                     [](const TFailure &a, const TFailure &b) { return a.Line < b.Line; });
    if (!file.Faults.empty()) {
        file.Key = {};
        return file;
    }
    file.Key.Sha256 =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    return file;
}

TKeyFile LoadScaleKey(const QString &path)
{
    TextFile::TRead read = TextFile::ReadRegular(path, MaxKeyBytes, QStringLiteral("файл ключа"));
    if (!read.Faults.empty()) {
        return {{}, std::move(read.Faults)};
    }
    return ParseScaleKey(read.Bytes);
}

} // namespace Scoring
