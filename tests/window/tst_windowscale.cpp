/*
 * Compares the live window with its design at the screen's scale, and the choice of scale with a
 * table of screen sizes. One rig, built in initTestCase, serves the whole run, and Scale holds the
 * expected factor. The slots run in the order they are declared, so the layout is checked before
 * the last test registers a subject and changes the screen.
 */
#include "WindowRig.h"
#include "WindowScale.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <memory>

// Started as the program starts, on a screen of 1920 × 1080 or of 3840 × 2160: the window is drawn
// at the scale the screen calls for (TIRVANE_SCREEN_SCALE, 1.5 unless set), with the layout of its
// design.
class TestWindowScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void forScreen_data();
    void forScreen();
    void largeScreen_showsTheDesignAtTheScale_data();
    void largeScreen_showsTheDesignAtTheScale();
    void largeScreen_statusBarStaysAlongTheBottom();
    // Last: it takes the window on to the instruction.
    void largeScreen_instructionReadsWhole();

private:
    std::unique_ptr<WindowRig> Rig;
    qreal Scale = 1.5;
};

void TestWindowScale::initTestCase()
{
    if (qEnvironmentVariableIsSet("TIRVANE_SCREEN_SCALE")) {
        // Text that is no number gives 0, which the comparison with the window's ratio then
        // rejects.
        Scale = qEnvironmentVariable("TIRVANE_SCREEN_SCALE").toDouble();
    }
    Rig = std::make_unique<WindowRig>();
    QVERIFY(Rig->Show());
    QCOMPARE(Rig->Form.devicePixelRatioF(), Scale);
    // Qt gives the screen's size in scaled units, so it is multiplied back: 1280 × 720 at 1.5 is
    // 1920 × 1080, which must yield 1.5 again.
    QCOMPARE(WindowScale::ForScreen((QSizeF(Rig->Form.screen()->size()) * Scale).toSize()), Scale);
}

void TestWindowScale::forScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("scale");

    QTest::newRow("the design size") << QSize(1021, 703) << 1.0;
    QTest::newRow("smaller than the design") << QSize(800, 600) << 1.0;
    // 1280 / 1021 is about 1.25, yet 1.0 is expected: a screen too small for 1.5 gets no
    // enlargement.
    QTest::newRow("1280 × 1024") << QSize(1280, 1024) << 1.0;
    QTest::newRow("1366 × 768") << QSize(1366, 768) << 1.0;
    QTest::newRow("a pixel short of 1.5 across") << QSize(1531, 1080) << 1.0;
    QTest::newRow("a pixel short of 1.5 down") << QSize(1920, 1054) << 1.0;
    // 1021 × 1.5 = 1531.5 and 703 × 1.5 = 1054.5, so this is the smallest screen that holds the
    // design at 1.5.
    QTest::newRow("just 1.5 both ways") << QSize(1532, 1055) << 1.5;
    QTest::newRow("1920 × 1080") << QSize(1920, 1080) << 1.5;
    QTest::newRow("1920 × 1200") << QSize(1920, 1200) << 1.5;
    QTest::newRow("2560 × 1440") << QSize(2560, 1440) << 2.0;
    // 1600 / 703 is about 2.28, rounded down to 2.25; the width would allow 2.5, but the smaller
    // ratio decides.
    QTest::newRow("2560 × 1600") << QSize(2560, 1600) << 2.25;
    QTest::newRow("3840 × 1080, the height decides") << QSize(3840, 1080) << 1.5;
    QTest::newRow("1080 × 1920, upright") << QSize(1080, 1920) << 1.0;
    QTest::newRow("3840 × 2160") << QSize(3840, 2160) << 3.0;
    QTest::newRow("7680 × 4320") << QSize(7680, 4320) << 6.0;
}

void TestWindowScale::forScreen()
{
    QFETCH(QSize, screen);
    QFETCH(qreal, scale);
    QCOMPARE(WindowScale::ForScreen(screen), scale);
}

void TestWindowScale::largeScreen_showsTheDesignAtTheScale_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("design");

    // Where the design puts them in the window.
    QTest::newRow("gbSex") << "gbSex" << QRect(303, 120, 338, 73);
    QTest::newRow("EditUser") << "EditUser" << QRect(319, 236, 305, 28);
    QTest::newRow("BtnEnter") << "BtnEnter" << QRect(272, 408, 145, 33);
    QTest::newRow("gbInstr") << "gbInstr" << QRect(8, 8, 1008, 385);
    QTest::newRow("bbTest") << "bbTest" << QRect(901, 398, 113, 30);
    QTest::newRow("mQuestion") << "mQuestion" << QRect(42, 472, 940, 81);
    QTest::newRow("gbAnswer") << "gbAnswer" << QRect(272, 592, 473, 103);
    QTest::newRow("sbEnterTask") << "sbEnterTask" << QRect(785, 665, 160, 30);
}

void TestWindowScale::largeScreen_showsTheDesignAtTheScale()
{
    QFETCH(QString, control);
    QFETCH(QRect, design);

    QWidget *widget = Rig->Find(control.toLatin1().constData());
    QVERIFY(widget);
    const qreal scale = widget->devicePixelRatioF();
    const QRectF onScreen(QPointF(widget->mapTo(&Rig->Form, QPoint(0, 0))) * scale,
                          QSizeF(widget->size()) * scale);
    // At 1.5, gbSex belongs at (454.5, 180) and measures 507 × 109.5; the halves are why QRectF is
    // used.
    QCOMPARE(onScreen, QRectF(QPointF(design.topLeft()) * Scale, QSizeF(design.size()) * Scale));
    // Text is drawn at the scale too: its fonts keep their design sizes in the window's pixels.
    QCOMPARE(widget->grab().size(), (QSizeF(widget->size()) * Scale).toSize());
}

void TestWindowScale::largeScreen_statusBarStaysAlongTheBottom()
{
    const QWidget *bar = Rig->Find("StatusBar1");
    // The point just below the bar's last row, so it equals the window's height.
    QCOMPARE(bar->mapTo(&Rig->Form, QPoint(0, bar->height())).y(), Rig->Form.height());
    QCOMPARE(bar->width(), Rig->Form.width());
    // The bar is 24 pixels high in the design, so 36 at 1.5.
    QCOMPARE(bar->height() * bar->devicePixelRatioF(), 24.0 * Scale);
}

void TestWindowScale::largeScreen_instructionReadsWhole()
{
    // Glyphs drawn larger are measured afresh: the instruction must still fit its memo.
    CHECKED(Rig->Register(1));
    CheckReadsWhole(Rig->Find<QPlainTextEdit>("mInstruction"));
}

int main(int argc, char *argv[])
{
    // As the program makes it.
    const std::unique_ptr<QApplication> app = WindowScale::MakeApplication(argc, argv);
    // Declared after the application, so the rig and its window are destroyed before it.
    TestWindowScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowscale.moc"
