/*
 * Builds the file names of records and takes them apart again. Base joins the start time and the
 * code cleaned by SafeCode into a stem, and Final and Partial add the endings. The other way, Stem
 * tries both endings and IsRecord asks whether a stem came out.
 */
#include "RecordName.h"

#include <QStringList>

namespace RecordName {

namespace {

constexpr int MaxCodeLength = 64;
// Not *.csv: a glob for finished records never picks it up.
const QString PartialSuffix = QStringLiteral(".csv.partial");
const QString FinalSuffix = QStringLiteral(".csv");

// Windows keeps these names for devices in any letter case, hence the upper-casing. COM1 matches;
// COM0 and COM10 do not.
bool IsReservedDeviceName(const QString &name)
{
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                      QStringLiteral("AUX"), QStringLiteral("NUL")};
    const QString upper = name.toUpper();
    if (fixed.contains(upper)) {
        return true;
    }
    // COM1..COM9 and LPT1..LPT9.
    return upper.size() == 4 &&
           (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) &&
           upper[3] >= QLatin1Char('1') && upper[3] <= QLatin1Char('9');
}

} // namespace

// Letters of any alphabet and digits stay, the rest becomes "_": "A.7/b" gives "A_7_b". An empty
// code gives "subject", and "con" gives "_con".
QString SafeCode(const QString &code)
{
    QString safe;
    for (const QChar c : code) {
        if (safe.size() == MaxCodeLength) {
            break;
        }
        // Surrogate halves become "_" too: a character outside the basic plane is rare in a
        // subject code and must never be cut in two.
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
        safe += kept ? c : QLatin1Char('_');
    }
    if (safe.isEmpty()) {
        return QStringLiteral("subject");
    }
    if (IsReservedDeviceName(safe)) {
        safe.prepend(QLatin1Char('_'));
    }
    return safe;
}

// Zero padding keeps every part at a fixed width, so names sort by time: 2 January 2027, 14:05:09
// with code A.7 gives 20270102-140509_A_7.
QString Base(const TLocalDateTime &at, const QString &code)
{
    return QStringLiteral("%1%2%3-%4%5%6_")
               .arg(at.Date.Year, 4, 10, QLatin1Char('0'))
               .arg(at.Date.Month, 2, 10, QLatin1Char('0'))
               .arg(at.Date.Day, 2, 10, QLatin1Char('0'))
               .arg(at.Time.Hour, 2, 10, QLatin1Char('0'))
               .arg(at.Time.Minute, 2, 10, QLatin1Char('0'))
               .arg(at.Time.Second, 2, 10, QLatin1Char('0')) +
           SafeCode(code);
}

QString Final(const QString &stem)
{
    return stem + FinalSuffix;
}

QString Partial(const QString &stem)
{
    return stem + PartialSuffix;
}

QString PartialStem(const QString &fileName)
{
    return fileName.endsWith(PartialSuffix) ? fileName.chopped(PartialSuffix.size()) : QString();
}

QString FinalStem(const QString &fileName)
{
    return fileName.endsWith(FinalSuffix) ? fileName.chopped(FinalSuffix.size()) : QString();
}

// The two endings can't both match one name. FinalStem looks at the ending alone and gives
// "x.scores" for x.scores.csv; the dot test here is what turns such a copy away.
QString Stem(const QString &fileName)
{
    QString stem = FinalStem(fileName);
    if (stem.isEmpty()) {
        stem = PartialStem(fileName);
    }
    return stem.contains(QLatin1Char('.')) ? QString() : stem;
}

bool IsRecord(const QString &fileName)
{
    return !Stem(fileName).isEmpty();
}

} // namespace RecordName
