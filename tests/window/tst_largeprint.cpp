#include "Resource.h"
#include "WindowRig.h"
#include "WindowScale.h"

#include <QApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

using namespace Qt::StringLiterals;

// The test screen in large print, started as the program starts on a screen of 1280 × 1024,
// 1920 × 1080 or 3840 × 2160: the statement, the instruction and the answer buttons about twice
// the design's size, in the same window.
class TestLargePrint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testScreen_aboutTwiceTheDesignInTheSameWindow();
    void instruction_scrollsOnlyIfItMust_andSaysSo();
    void everyStatement_readsWholeInItsPanel_data();
    void everyStatement_readsWholeInItsPanel();

private:
    std::unique_ptr<WindowRig> Rig;
};

namespace {

// The controls of the test screen while a statement waits for its answer.
const QStringList TestControls = {u"gbInstr"_s,  u"bbTest"_s,      u"gbQuestions"_s,
                                  u"gbAnswer"_s, u"sbEnterTask"_s, u"StatusBar1"_s};

QRect InForm(QWidget *control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

int FontPixels(QWidget *control)
{
    return QFontInfo(control->font()).pixelSize();
}

} // namespace

void TestLargePrint::init()
{
    Rig = std::make_unique<WindowRig>(nullptr, TPrintSize::Large);
}

void TestLargePrint::cleanup()
{
    Rig.reset();
}

void TestLargePrint::testScreen_aboutTwiceTheDesignInTheSameWindow()
{
    WindowRig regular;
    QVERIFY(regular.Show());
    CHECKED(regular.Register(0));
    QVERIFY(Rig->Show());
    CHECKED(Rig->Register(0));
    QCOMPARE(Rig->Form.size(), regular.Form.size());

    for (const char *memo : {"mQuestion", "mInstruction"}) {
        const qreal ratio = qreal(FontPixels(Rig->Find(memo))) / FontPixels(regular.Find(memo));
        QVERIFY2(ratio >= 1.8 && ratio <= 2.2, memo);
    }
    QList<QRect> taken;
    for (const char *name : {"AnswerButtons0", "AnswerButtons1"}) {
        auto *large = Rig->Find<QToolButton>(name);
        auto *design = regular.Find<QToolButton>(name);
        const qreal ratio = qreal(FontPixels(large)) / FontPixels(design);
        QVERIFY2(ratio >= 1.8 && ratio <= 2.2, name);
        QVERIFY(large->width() >= 2 * design->width() && large->height() >= 2 * design->height());
        // The caption whole on its button, the button whole in its box.
        QVERIFY(large->fontMetrics().horizontalAdvance(large->text()) < large->width());
        QVERIFY(large->parentWidget()->rect().contains(large->geometry()));
        taken << InForm(large);
    }
    // Yes on the left of no, as in the design.
    QVERIFY(taken.at(1).right() < taken.at(0).left());

    // Nothing covers anything else, and all of it lies in the window.
    QList<QRect> places;
    for (const QString &name : TestControls) {
        QWidget *control = Rig->Find(name.toLatin1().constData());
        QVERIFY2(control && control->isVisible(), qPrintable(name));
        const QRect place = InForm(control);
        QVERIFY2(Rig->Form.rect().contains(place), qPrintable(name));
        for (const QRect &other : std::as_const(places)) {
            QVERIFY2(!place.intersects(other), qPrintable(name));
        }
        places << place;
    }
}

void TestLargePrint::instruction_scrollsOnlyIfItMust_andSaysSo()
{
    QVERIFY(Rig->Show());
    CHECKED(Rig->Register(1));
    auto *memo = Rig->Find<QPlainTextEdit>("mInstruction");
    auto *box = Rig->Find<QGroupBox>("gbInstr");
    QScrollBar *bar = memo->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(bar->isVisible());
    QVERIFY(box->title().contains(u"прокрутите"_s));
    QVERIFY(box->fontMetrics().horizontalAdvance(box->title()) < box->width());

    // The mouse wheel over the text, as a subject turns it, brings the last line into view.
    const QPoint middle = memo->viewport()->rect().center();
    for (int turn = 0; turn < 100 && bar->value() < bar->maximum(); ++turn) {
        QWheelEvent wheel(middle, memo->viewport()->mapToGlobal(middle), {}, {0, -120},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(memo->viewport(), &wheel);
    }
    QCOMPARE(bar->value(), bar->maximum());

    // Without the need, no scroll bar and no word of it: the closing lines fit.
    Rig->Form.ShowClosing({"Ответы на вопросы закончены.", "Спасибо за работу."});
    QTRY_COMPARE(bar->maximum(), 0);
    QCOMPARE(box->title(), u" Инструкция "_s);
    QTRY_VERIFY(!bar->isVisible());
    CheckReadsWhole(memo);
}

void TestLargePrint::everyStatement_readsWholeInItsPanel_data()
{
    // The statements' words agree with the subject's sex, so each sex has texts of its own.
    QTest::addColumn<int>("sex");
    QTest::newRow("Мужской") << 0;
    QTest::newRow("Женский") << 1;
}

void TestLargePrint::everyStatement_readsWholeInItsPanel()
{
    QFETCH(int, sex);
    QVERIFY(Rig->Show());
    CHECKED(Rig->Register(sex));
    auto *memo = Rig->Find<QPlainTextEdit>("mQuestion");
    CHECKED(CheckReadsWhole(memo));
    Rig->Key(Qt::Key_F1);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        QCOMPARE(Rig->Stage(), stTesting);
        QVERIFY2(memo->toPlainText().size() > 10, qPrintable(QString::number(n)));
        const QString where = QStringLiteral("statement %1: %2").arg(n).arg(memo->toPlainText());
        CheckReadsWhole(memo);
        if (QTest::currentTestFailed()) {
            qWarning("%s", qPrintable(where));
            return;
        }
        Rig->Key(n % 2 == 0 ? Qt::Key_1 : Qt::Key_0);
        Rig->Key(Qt::Key_Return);
    }
    QCOMPARE(Rig->Stage(), stFinished);
    CheckReadsWhole(Rig->Find<QPlainTextEdit>("mInstruction"));
}

int main(int argc, char *argv[])
{
    // As the program makes it, at the scale the screen calls for.
    const std::unique_ptr<QApplication> app = WindowScale::MakeApplication(argc, argv);
    TestLargePrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_largeprint.moc"
