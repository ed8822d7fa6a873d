/*
 * Checks that a grey image encoded to PNG bytes is read back by Qt with the same size, pixels and
 * dots per metre, and that an image of another format or a null image gives empty bytes.
 */
#include "GreyPng.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

class TestGreyPng : public QObject
{
    Q_OBJECT

private slots:
    void encode_readsBackPixelForPixel_data();
    void encode_readsBackPixelForPixel();
    void encode_refusesWhatIsNotGrey();
};

void TestGreyPng::encode_readsBackPixelForPixel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("white");
    QTest::newRow("one pixel") << QSize(1, 1) << false;
    // Rows of 3 bytes are padded to 4 in the image: the padding must not reach the file.
    QTest::newRow("an odd width") << QSize(3, 7) << false;
    QTest::newRow("mostly white, as a page") << QSize(1240, 64) << true;
    QTest::newRow("noise, which runs cannot shorten") << QSize(517, 233) << false;
}

void TestGreyPng::encode_readsBackPixelForPixel()
{
    QFETCH(QSize, size);
    QFETCH(bool, white);
    QImage image(size, QImage::Format_Grayscale8);
    // Seeded from the size alone, so a row paints the same picture in each run and a failure can
    // be repeated.
    QRandomGenerator random(size.width() * 7919 + size.height());
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // On a white page ink falls where the block of 40 columns plus the row divides by 9:
            // in row 0 that is x from 0 to 39, then from 360 to 399.
            const bool ink = !white || (x / 40 + y) % 9 == 0;
            row[x] = ink ? static_cast<uchar>(random.bounded(256)) : 255;
        }
    }
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);

    const QImage read = QImage::fromData(GreyPng::Encode(image), "PNG");
    QCOMPARE(read.size(), size);
    QVERIFY(read.isGrayscale());
    // Images of different formats compare unequal, and the PNG reader picks its own format, so the
    // picture is converted first.
    QCOMPARE(read.convertToFormat(QImage::Format_Grayscale8), image);
    QCOMPARE(read.dotsPerMeterX(), 5906);
    QCOMPARE(read.dotsPerMeterY(), 5906);
}

void TestGreyPng::encode_refusesWhatIsNotGrey()
{
    QImage colour(4, 4, QImage::Format_RGB32);
    colour.fill(Qt::red);
    QVERIFY(GreyPng::Encode(colour).isEmpty());
    QVERIFY(GreyPng::Encode(QImage()).isEmpty());
}

QTEST_APPLESS_MAIN(TestGreyPng)
#include "tst_greypng.moc"
