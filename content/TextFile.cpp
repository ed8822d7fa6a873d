/*
 * Takes a small text file from disk to code points in three separate steps: reading, splitting and
 * decoding. The steps share no state, so each line can be decoded alone and one bad line need not
 * spoil the others.
 */
#include "TextFile.h"

#include "RegularFile.h"

namespace TextFile {

QList<QByteArray> SplitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // A byte-order mark, as some editors write, is not part of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        start = 3;
    }
    // A line feed ends a line and does not begin another: "a\n\nb\n" gives a, an empty line and b,
    // with nothing after b. Empty input gives no lines.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            end = bytes.size();
        }
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

TOutcome<QByteArray> ReadRegular(const QString &path, qint64 maxBytes, const QString &kind)
{
    TOutcome<QByteArray> bytes = RegularFile::Read(path, maxBytes, kind);
    if (!bytes) {
        // A capital and a full stop make the reason a sentence. The reference is good only while
        // bytes lives.
        const QString &reason = bytes.Failure().Message;
        return TFailure{reason.left(1).toUpper() + reason.mid(1) + QLatin1Char('.')};
    }
    return bytes;
}

bool DecodeUtf8(const QByteArray &line, std::u32string &decoded)
{
    decoded.clear();
    for (qsizetype i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        int extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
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
        // The sequence is cut off by the end of the line: with two bytes left and extra 2, i + 2
        // equals the size.
        if (i + extra >= line.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(line[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Well-formed bytes can still spell a surrogate, which UTF-8 does not allow: ED A0 80
        // gives 0xD800. On false, decoded keeps the characters before the bad one.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        decoded.push_back(cp);
        i += extra + 1;
    }
    return true;
}

} // namespace TextFile
