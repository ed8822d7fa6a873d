/*
 * Supplies the inventory's texts and checks statement files. Built-in texts are read from the Qt
 * resources on first use and kept for the life of the program, so the references handed out stay
 * valid. The built-in statements and a file chosen by path go through the same parser, which
 * gathers the faults of the whole file before it refuses it. A fault in a chosen file comes back
 * as a failure to show, while a missing or damaged built-in text throws.
 */
#include "Resource.h"

#include "Counted.h"
#include "StatementFile.h"
#include "TextFile.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Resource {

namespace {

// A licensed file is a few hundred kilobytes at most; anything far larger is not one.
constexpr qint64 MaxFileBytes = 1 << 20;

QByteArray ReadBuiltIn(const char *name)
{
    QFile file(QStringLiteral(":/content/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(std::string("missing built-in text ") + name);
    }
    return file.readAll();
}

// Tested on the decoded line before anything is stripped. U+FEFF is a format character too, so
// without its place here Visible would drop it and no fault would be told.
bool IsControl(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF;
}

// Shown as nothing at all: format characters (zero-width spaces and joiners, direction marks,
// soft hyphens) and the other code points Unicode says to ignore when they cannot be drawn.
bool IsInvisible(char32_t cp)
{
    return QChar::category(cp) == QChar::Other_Format || cp == 0x034F ||
           (cp >= 0x115F && cp <= 0x1160) || (cp >= 0x17B4 && cp <= 0x17B5) ||
           (cp >= 0x180B && cp <= 0x180F) || cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           cp == 0xFFA0 || (cp >= 0xE0100 && cp <= 0xE01EF);
}

// The text as a reader sees it: composed, without invisible characters, with every run of
// spaces (no-break ones too) one space and none at the ends.
QString Visible(const std::u32string &decoded)
{
    // Invisible characters go first: one standing between a letter and its accent would keep the
    // two from composing, and one between two spaces would keep them from merging.
    std::u32string shown;
    for (char32_t cp : decoded) {
        if (!IsInvisible(cp)) {
            shown.push_back(cp);
        }
    }
    return QString::fromUcs4(shown.data(), static_cast<qsizetype>(shown.size()))
        .normalized(QString::NormalizationForm_C)
        .simplified();
}

bool HasLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

QString Text(long long number)
{
    return QString::number(number);
}

QString Characters(int count)
{
    return Counted(count, "знак", "знака", "знаков");
}

} // namespace

const std::vector<std::string> &Statements()
{
    // If the parse throws, the static stays unset and the next call tries again. Once it succeeds
    // there are exactly StatementCount entries, as the parser accepts no other number.
    static const std::vector<std::string> statements = [] {
        TOutcome<TStatements> file = ParseStatements(ReadBuiltIn("statements.txt"));
        if (!file) {
            throw std::runtime_error("built-in statements are damaged");
        }
        return std::move(file.Value());
    }();
    return statements;
}

const std::string &Statement(int number)
{
    // Number 0 wraps round to a huge index, so at() throws for it just as for a number past the
    // end.
    return Statements().at(static_cast<std::size_t>(number - 1));
}

const std::string &InstructionText()
{
    static const std::string text = ReadBuiltIn("instruction.txt").toStdString();
    return text;
}

const std::string &SampleStatement()
{
    static const std::string text = ReadBuiltIn("sample.txt").toStdString();
    return text;
}

const std::string &ReadAloudInstruction()
{
    static const std::string text = [] {
        std::string instruction = InstructionText();
        const std::string paragraphBreak = "\n\n";
        // The new paragraph goes in just after the last break: "A\n\nB" with "R" becomes
        // "A\n\nR\n\nB". Without a break it is added at the end. Newlines ending the inserted text
        // are cut, so the gap after it stays one blank line.
        const std::size_t last = instruction.rfind(paragraphBreak);
        std::string repeat = ReadBuiltIn("read-aloud.txt").toStdString();
        while (!repeat.empty() && repeat.back() == '\n') {
            repeat.pop_back();
        }
        return last == std::string::npos
                   ? instruction + paragraphBreak + repeat
                   : instruction.insert(last + paragraphBreak.size(), repeat + paragraphBreak);
    }();
    return text;
}

QString Counted(int count, const char *one, const char *few, const char *many)
{
    const int lastTwo = count % 100;
    const int last = count % 10;
    const char *noun = many;
    // The last digit chooses the noun unless the last two are 11 to 14: 122 takes few, but 112
    // ends in 12 and keeps many.
    if (last == 1 && lastTwo != 11) {
        noun = one;
    } else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
        noun = few;
    }
    return Text(count) + QLatin1Char(' ') + QString::fromUtf8(noun);
}

namespace {

void Fault(TFailures &faults, int line, const QString &message)
{
    faults.push_back({message, line});
}

} // namespace

TOutcome<TStatements> ParseStatements(const QByteArray &bytes)
{
    // One pass collects the faults of all lines, so the operator can mend the file in one go.
    TFailures faults;
    const QList<QByteArray> lines = TextFile::SplitLines(bytes);
    const int count = static_cast<int>(lines.size());
    // Lines that read alike are the same statement, whatever invisible difference they hide.
    std::map<QString, int> firstLine;
    std::u32string decoded;

    for (int n = 1; n <= count; ++n) {
        const QByteArray &line = lines[n - 1];
        if (line.isEmpty()) {
            Fault(faults, n, u"пустая строка."_s);
            continue;
        }
        if (!TextFile::DecodeUtf8(line, decoded)) {
            Fault(faults, n, u"текст не в кодировке UTF-8."_s);
            continue;
        }
        // There is no continue here: the line is still measured and compared, and may earn further
        // faults.
        if (std::any_of(decoded.begin(), decoded.end(), IsControl)) {
            Fault(faults, n,
                  u"в тексте есть служебный символ, который не виден на экране "
                  u"(табуляция, разрыв строки или подобный); уберите его."_s);
        }
        const QString visible = Visible(decoded);
        if (!HasLetter(visible)) {
            Fault(faults, n, u"нет ни одной буквы, только пробелы или невидимые знаки."_s);
            continue;
        }
        // Counted in code points of the visible text, so a character that takes two UTF-16 units
        // is one, and padding with spaces does not help a short line. Both limits are themselves
        // allowed.
        const int length = static_cast<int>(visible.toUcs4().size());
        if (length < MinStatementLength) {
            Fault(faults, n,
                  u"слишком короткое утверждение: "_s + Characters(length) +
                      u", а нужно не меньше "_s + Text(MinStatementLength) + u"."_s);
        } else if (length > MaxStatementLength) {
            Fault(faults, n,
                  u"слишком длинное утверждение: "_s + Characters(length) +
                      u", а нужно не больше "_s + Text(MaxStatementLength) + u"."_s);
        }
        const auto [it, fresh] = firstLine.emplace(visible, n);
        if (!fresh) {
            Fault(faults, n, u"повторяет строку "_s + Text(it->second) + u"."_s);
        }
    }

    if (count != StatementCount) {
        Fault(faults, 0,
              u"В файле "_s + Counted(count, "строка", "строки", "строк") + u", а должно быть "_s +
                  Text(StatementCount) + u"."_s);
    }
    if (!faults.empty()) {
        return faults;
    }
    // Where the file's lines become the examination's texts.
    TStatements statements;
    // The file's own bytes are kept, not the visible form, which serves only for the checks.
    for (const QByteArray &line : lines) {
        statements.push_back(line.toStdString());
    }
    return statements;
}

TOutcome<TStatements> LoadStatements(const QString &path)
{
    const TOutcome<QByteArray> bytes =
        TextFile::ReadRegular(path, MaxFileBytes, u"файл утверждений"_s);
    return bytes ? ParseStatements(*bytes) : bytes.Failures();
}

} // namespace Resource
