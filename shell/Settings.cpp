/*
 * Turns the administrator's INI file into a TSettings object. SystemPath picks the file, Read
 * loads it within a size limit, Parse decodes it and splits it into keys and values, and Take
 * checks a pair and stores it. A bad line does not stop the reading: Fault records it with its
 * line number, so that one pass shows the administrator all that was found. A value that was
 * refused leaves its setting unset, so callers should look at Faults before they rely on the rest.
 */
#include "Settings.h"

#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// A settings file is a few lines; anything larger is not one.
constexpr qint64 MaxBytes = 64 * 1024;

// Keys are compared exactly, letter case included, unlike the section's name and the words for a
// switch.
const QString ResultsKey = QStringLiteral("results-dir");
const QString StatementsKey = QStringLiteral("statements");
const QString ScalesKey = QStringLiteral("scales");
const QString StationKey = QStringLiteral("station");
const QString ReadAloudKey = QStringLiteral("read-aloud");
const QString DatabaseKey = QStringLiteral("database");
const QString LargePrintKey = QStringLiteral("large-print");

// UTF-16 with its mark, as Notepad and the installer may write it; UTF-8 otherwise.
std::optional<QString> Decoded(const QByteArray &bytes)
{
    // The decoder drops the mark.
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringDecoder::Utf8));
    QString text = decoder.decode(bytes);
    // Bad input would otherwise decode to replacement characters, and a path holding those would
    // name another folder; one such place refuses the whole file.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// The words for on and off in any letter case. Nothing for any other word, so that a typing error
// is told as a fault and not taken for "off".
std::optional<bool> Switch(const QString &value)
{
    const QString word = value.toLower();
    for (const char *yes : {"true", "yes", "on", "1"}) {
        if (word == QLatin1String(yes)) {
            return true;
        }
    }
    for (const char *no : {"false", "no", "off", "0"}) {
        if (word == QLatin1String(no)) {
            return false;
        }
    }
    return std::nullopt;
}

// An administrator's "value # note" would silently become part of a folder's name: the mark that
// starts it, after a space, or -1. A mark inside a word ("/srv/a#b") is the value's.
qsizetype InlineComment(const QString &value)
{
    // Starts at 1 because a mark needs a space before it. In "/srv/a # old" the space is at 6 and
    // the answer is 7; a value that begins with the mark is kept whole.
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if ((c == QLatin1Char('#') || c == QLatin1Char(';')) && value.at(i - 1).isSpace()) {
            return i;
        }
    }
    return -1;
}

} // namespace

QString TSettings::SystemPath()
{
    // An empty variable counts as one that is not set.
    const QString forTests = qEnvironmentVariable("TIRVANE_SETTINGS");
    return forTests.isEmpty() ? PlatformPath() : forTests;
}

TSettings TSettings::Read(const QString &path)
{
    TSettings settings;
    settings.File = path;
    const QFileInfo info(path);
    // exists() follows links, so a link to a missing file looks absent. It is told apart here and
    // goes on to the read, instead of passing for a station without settings.
    if (!info.exists() && !info.isSymLink()) {
        return settings;
    }
    const TOutcome<QByteArray> bytes =
        RegularFile::Read(path, MaxBytes, QStringLiteral("файл настроек"));
    if (!bytes) {
        settings.Fault(0, bytes.Failure().Message);
        return settings;
    }
    return Parse(*bytes, path);
}

TSettings TSettings::Parse(const QByteArray &bytes, const QString &path)
{
    TSettings settings;
    settings.File = path;
    const std::optional<QString> text = Decoded(bytes);
    if (!text) {
        settings.Fault(0, QStringLiteral("файл не в кодировке UTF-8"));
        return settings;
    }
    // Splitting at the line feed is enough for Windows files as well: trimmed() below takes off
    // the carriage return. Blank and comment lines stay in the list, so that i + 1 is the line an
    // editor shows.
    const QStringList lines = text->split(QLatin1Char('\n'));
    // True from the start, as keys may come before any section.
    bool inOurSection = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A foreign section gets one fault at its heading; its pairs are then passed over
            // without a fault for each.
            inOurSection = line.compare(QLatin1String("[Tirvane]"), Qt::CaseInsensitive) == 0;
            if (!inOurSection) {
                settings.Fault(number, QStringLiteral("неизвестный раздел «%1»: ключи пишутся в "
                                                      "разделе [Tirvane] или без раздела")
                                           .arg(line));
            }
            continue;
        }
        // The first sign divides the line, so a value may hold more of them: "database = host=db
        // user=lab" gives the key "database" and the value "host=db user=lab".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            settings.Fault(number, QStringLiteral("нет знака «=»: строка должна быть вида "
                                                  "«ключ = значение»"));
            continue;
        }
        if (!inOurSection) {
            continue;
        }
        QString value = line.mid(equals + 1).trimmed();
        // Quotes as a Windows path is often given; the path itself is taken as it is.
        const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
                            value.endsWith(QLatin1Char('"'));
        // Only a pair around the whole value is taken off, with no escapes inside. The size check
        // keeps a lone quote from counting as both ends; "" becomes empty and is refused in Take.
        if (quoted) {
            value = value.mid(1, value.size() - 2);
        }
        settings.Take(line.left(equals).trimmed(), value, quoted, number);
    }
    return settings;
}

void TSettings::Take(const QString &key, const QString &value, bool quoted, int line)
{
    // Points at the member the key sets. It is filled at the very end, once the checks have
    // passed, and its address also tells which checks apply.
    std::optional<TValue> *slot = nullptr;
    if (key == ResultsKey) {
        slot = &Results;
    } else if (key == StatementsKey) {
        slot = &StatementsFile;
    } else if (key == ScalesKey) {
        slot = &ScalesFile;
    } else if (key == StationKey) {
        slot = &StationMode;
    } else if (key == ReadAloudKey) {
        slot = &ReadAloudMode;
    } else if (key == DatabaseKey) {
        slot = &DatabaseConnection;
    } else if (key == LargePrintKey) {
        slot = &LargePrintMode;
    } else {
        Fault(line, QStringLiteral("неизвестный ключ «%1»").arg(key));
        return;
    }
    // The first accepted line wins. A line that was refused left the slot empty, so a later one
    // with the same key can still set it.
    if (*slot) {
        Fault(line, QStringLiteral("ключ «%1» уже задан в строке %2").arg(key).arg((*slot)->Line));
        return;
    }
    if (value.isEmpty()) {
        Fault(line, QStringLiteral("у ключа «%1» нет значения").arg(key));
        return;
    }
    if (const qsizetype mark = quoted ? -1 : InlineComment(value); mark >= 0) {
        Fault(line, QStringLiteral("«%1» у ключа «%2»: комментарий пишется отдельной строкой; "
                                   "если «%3» — часть значения, возьмите значение в кавычки")
                        .arg(value, key, value.at(mark)));
        return;
    }
    // For a switch, flag is the bool to set; for the others it is null and the value must be a
    // full path, except the database's, which is a connection string. "read-aloud = Yes" sets
    // ReadingAloud and keeps the text "Yes" with its line.
    if (bool *const flag = slot == &StationMode      ? &AtStation
                           : slot == &ReadAloudMode  ? &ReadingAloud
                           : slot == &LargePrintMode ? &InLargePrint
                                                     : nullptr) {
        const std::optional<bool> on = Switch(value);
        if (!on) {
            Fault(line, QStringLiteral("«%1» у ключа «%2»: нужно true или false").arg(value, key));
            return;
        }
        *flag = *on;
    } else if (slot != &DatabaseConnection && !QDir::isAbsolutePath(value)) {
        // Relative to what: each program that starts would take its own working folder.
        Fault(line, QStringLiteral("«%1» у ключа «%2»: нужен полный путь").arg(value, key));
        return;
    }
    *slot = TValue{value, line};
}

void TSettings::Fault(int line, const QString &what)
{
    // File goes into the fault, which is why Read and Parse set it before anything can fail.
    Wrong.push_back({what, line, 0, File});
}

QString TSettings::FaultLines() const
{
    QStringList lines;
    for (const TFailure &fault : Wrong) {
        lines << (fault.Line > 0 ? Where(TValue{{}, fault.Line}) : File) + QStringLiteral(": ") +
                     fault.Message;
    }
    return lines.join(QLatin1Char('\n'));
}

QString TSettings::Where(const TValue &value) const
{
    return QStringLiteral("%1, строка %2").arg(File).arg(value.Line);
}
