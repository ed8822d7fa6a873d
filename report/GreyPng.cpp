/*
 * Builds a PNG file in memory from an 8-bit grey image. Encode writes the signature and then the
 * chunks in the order the format asks for, while Deflate prepares the pixel data and AppendChunk
 * frames each part with its length and checksum. A picture of another format, or a failed
 * compression, gives an empty array.
 */
#include "GreyPng.h"

#include <QImage>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace GreyPng {

namespace {

// PNG numbers have their high byte first: 2480 becomes 00 00 09 B0.
void AppendNumber(QByteArray &bytes, quint32 value)
{
    char big[4];
    qToBigEndian(value, big);
    bytes.append(big, sizeof big);
}

// The length counts the data alone, but the checksum covers type and data. The pointer is taken
// after the appends, since they may move the array's memory.
void AppendChunk(QByteArray &png, const char type[4], const QByteArray &data)
{
    AppendNumber(png, static_cast<quint32>(data.size()));
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    const auto *typed = reinterpret_cast<const Bytef *>(png.constData() + start);
    AppendNumber(png, static_cast<quint32>(crc32(0, typed, static_cast<uInt>(png.size() - start))));
}

// The rows, each behind its filter byte (0: none), deflated as one zlib stream.
bool Deflate(const QImage &image, QByteArray &compressed)
{
    const int width = image.width();
    // Filled with zeros, so each row's filter byte is already set. Copying row by row leaves out
    // QImage's padding to four bytes: a width of 5 takes 8 bytes there and 6 here.
    QByteArray rows(static_cast<qsizetype>(width + 1) * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(rows.data() + static_cast<qsizetype>(y) * (width + 1) + 1,
                    image.constScanLine(y), static_cast<size_t>(width));
    }
    z_stream stream = {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, 8, Z_RLE) != Z_OK) {
        return false;
    }
    // With deflateBound's size a single deflate call can finish the stream.
    compressed.resize(
        static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(rows.size()))));
    stream.next_in = reinterpret_cast<Bytef *>(rows.data());
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    const bool whole = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    compressed.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return whole;
}

} // namespace

QByteArray Encode(const QImage &image)
{
    if (image.format() != QImage::Format_Grayscale8 || image.isNull()) {
        return {};
    }
    QByteArray compressed;
    if (!Deflate(image, compressed)) {
        return {};
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    AppendNumber(header, static_cast<quint32>(image.width()));
    AppendNumber(header, static_cast<quint32>(image.height()));
    // 8 bits a sample, grey, deflate, rows unfiltered or filtered per row, not interlaced.
    header.append("\x08\x00\x00\x00\x00", 5);
    AppendChunk(png, "IHDR", header);
    // The resolution is optional and must come before the pixel data.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray physical;
        AppendNumber(physical, static_cast<quint32>(image.dotsPerMeterX()));
        AppendNumber(physical, static_cast<quint32>(image.dotsPerMeterY()));
        physical.append('\x01'); // the unit is the metre
        AppendChunk(png, "pHYs", physical);
    }
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", {});
    return png;
}

} // namespace GreyPng
