#include "Resource.h"

#include <QFile>
#include <QString>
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

// Decodes one UTF-8 line into code points; false when the bytes are not valid UTF-8.
bool DecodeUtf8(const std::string &line, std::u32string &decoded)
{
    decoded.clear();
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= line.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(line[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        decoded.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

bool IsControl(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF;
}

std::string Text(int number)
{
    return std::to_string(number);
}

std::vector<std::string> SplitLines(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A byte-order mark, as some editors write, is not part of statement 1.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        start = 3;
    }
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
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

std::string Described(const std::vector<TFault> &faults)
{
    std::string text;
    for (const TFault &fault : faults) {
        text += (text.empty() ? "" : "\n") +
                (fault.Line > 0 ? "строка " + Text(fault.Line) + ": " : std::string()) +
                fault.Message;
    }
    return text;
}

TStatementFile ParseStatements(const std::string &bytes)
{
    TStatementFile file;
    file.Statements = SplitLines(bytes);
    const int count = static_cast<int>(file.Statements.size());
    std::map<std::string, int> firstLine;
    std::u32string decoded;

    for (int n = 1; n <= count; ++n) {
        const std::string &line = file.Statements[static_cast<std::size_t>(n - 1)];
        if (!DecodeUtf8(line, decoded)) {
            file.Faults.push_back({n, "текст не в кодировке UTF-8"});
            continue;
        }
        bool control = false;
        for (char32_t cp : decoded) {
            control = control || IsControl(cp);
        }
        if (control) {
            file.Faults.push_back({n, "управляющий символ в тексте"});
        }
        const int length = static_cast<int>(decoded.size());
        if (length < MinStatementLength) {
            file.Faults.push_back({n, "слишком короткое утверждение: " + Text(length) +
                                          " симв., нужно не меньше " + Text(MinStatementLength)});
        } else if (length > MaxStatementLength) {
            file.Faults.push_back({n, "слишком длинное утверждение: " + Text(length) +
                                          " симв., нужно не больше " + Text(MaxStatementLength)});
        }
        const auto [it, fresh] = firstLine.emplace(line, n);
        if (!fresh) {
            file.Faults.push_back({n, "повторяет строку " + Text(it->second)});
        }
    }

    if (count < StatementCount) {
        file.Faults.push_back({count + 1, "файл кончается после строки " + Text(count) +
                                              ", а утверждений должно быть " +
                                              Text(StatementCount)});
    } else if (count > StatementCount) {
        file.Faults.push_back({StatementCount + 1, "лишние строки: в файле " + Text(count) +
                                                       ", а утверждений должно быть " +
                                                       Text(StatementCount)});
    }
    if (!file.Faults.empty()) {
        file.Statements.clear();
    }
    return file;
}

TStatementFile LoadStatements(const std::string &path)
{
    QFile qfile(QString::fromStdString(path));
    if (!qfile.open(QIODevice::ReadOnly)) {
        return {{}, {{0, "не удалось открыть файл: " + qfile.errorString().toStdString()}}};
    }
    const QByteArray bytes = qfile.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes) {
        return {{}, {{0, "файл слишком велик для файла утверждений"}}};
    }
    if (qfile.error() != QFileDevice::NoError) {
        return {{}, {{0, "не удалось прочитать файл: " + qfile.errorString().toStdString()}}};
    }
    return ParseStatements(bytes.toStdString());
}

} // namespace Resource
