#include "Resource.h"

#include "StatementFile.h"
#include "TextFile.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace Resource {

namespace {

// A licensed file is a few hundred kilobytes at most; anything far larger is not one.
constexpr qint64 MaxFileBytes = 1 << 20;

std::string ReadBuiltIn(const char *name)
{
    QFile file(QStringLiteral(":/content/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(std::string("missing built-in text ") + name);
    }
    const QByteArray bytes = file.readAll();
    return bytes.toStdString();
}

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

std::string Text(long long number)
{
    return std::to_string(number);
}

std::string Characters(int count)
{
    return Counted(count, "знак", "знака", "знаков");
}

} // namespace

const std::vector<std::string> &Statements()
{
    static const std::vector<std::string> statements = [] {
        TStatementFile file = ParseStatements(ReadBuiltIn("statements.txt"));
        if (!file.Faults.empty()) {
            throw std::runtime_error("built-in statements are damaged");
        }
        return file.Statements;
    }();
    return statements;
}

const std::string &Statement(int number)
{
    return Statements().at(static_cast<std::size_t>(number - 1));
}

const std::string &InstructionText()
{
    static const std::string text = ReadBuiltIn("instruction.txt");
    return text;
}

const std::string &SampleStatement()
{
    static const std::string text = ReadBuiltIn("sample.txt");
    return text;
}

const std::string &ReadAloudInstruction()
{
    static const std::string text = [] {
        std::string instruction = InstructionText();
        const std::string paragraphBreak = "\n\n";
        const std::size_t last = instruction.rfind(paragraphBreak);
        std::string repeat = ReadBuiltIn("read-aloud.txt");
        while (!repeat.empty() && repeat.back() == '\n') {
            repeat.pop_back();
        }
        return last == std::string::npos
                   ? instruction + paragraphBreak + repeat
                   : instruction.insert(last + paragraphBreak.size(), repeat + paragraphBreak);
    }();
    return text;
}

std::string Counted(int count, const char *one, const char *few, const char *many)
{
    const int lastTwo = count % 100;
    const int last = count % 10;
    const char *noun = many;
    if (last == 1 && lastTwo != 11) {
        noun = one;
    } else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
        noun = few;
    }
    return Text(count) + " " + noun;
}

namespace {

void Fault(TStatementFile &file, int line, const std::string &message)
{
    file.Faults.push_back({QString::fromStdString(message), line});
}

} // namespace

TStatementFile ParseStatements(const std::string &bytes)
{
    TStatementFile file;
    file.Statements = TextFile::SplitLines(bytes);
    const int count = static_cast<int>(file.Statements.size());
    // Lines that read alike are the same statement, whatever invisible difference they hide.
    std::map<QString, int> firstLine;
    std::u32string decoded;

    for (int n = 1; n <= count; ++n) {
        const std::string &line = file.Statements[static_cast<std::size_t>(n - 1)];
        if (line.empty()) {
            Fault(file, n, "пустая строка.");
            continue;
        }
        if (!TextFile::DecodeUtf8(line, decoded)) {
            Fault(file, n, "текст не в кодировке UTF-8.");
            continue;
        }
        if (std::any_of(decoded.begin(), decoded.end(), IsControl)) {
            Fault(file, n,
                  "в тексте есть служебный символ, который не виден на экране "
                  "(табуляция, разрыв строки или подобный); уберите его.");
        }
        const QString visible = Visible(decoded);
        if (!HasLetter(visible)) {
            Fault(file, n, "нет ни одной буквы, только пробелы или невидимые знаки.");
            continue;
        }
        const int length = static_cast<int>(visible.toUcs4().size());
        if (length < MinStatementLength) {
            Fault(file, n,
                  "слишком короткое утверждение: " + Characters(length) + ", а нужно не меньше " +
                      Text(MinStatementLength) + ".");
        } else if (length > MaxStatementLength) {
            Fault(file, n,
                  "слишком длинное утверждение: " + Characters(length) + ", а нужно не больше " +
                      Text(MaxStatementLength) + ".");
        }
        const auto [it, fresh] = firstLine.emplace(visible, n);
        if (!fresh) {
            Fault(file, n, "повторяет строку " + Text(it->second) + ".");
        }
    }

    if (count != StatementCount) {
        Fault(file, 0,
              "В файле " + Counted(count, "строка", "строки", "строк") + ", а должно быть " +
                  Text(StatementCount) + ".");
    }
    if (!file.Faults.empty()) {
        file.Statements.clear();
    }
    return file;
}

TStatementFile LoadStatements(const std::string &path)
{
    TextFile::TRead read = TextFile::ReadRegular(path, MaxFileBytes, "файл утверждений");
    if (!read.Faults.empty()) {
        return {{}, std::move(read.Faults)};
    }
    return ParseStatements(read.Bytes);
}

} // namespace Resource
