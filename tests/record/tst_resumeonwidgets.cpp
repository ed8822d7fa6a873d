/*
 * Takes the resume command through the real window: the menu entry, the dialog listing unfinished
 * records, and the rest of an examination played with keys. WindowRig supplies the window, the
 * menu and a clock that the test moves by hand. DialogHand works the modal dialog from timers,
 * noting what it lists before it picks a row or cancels. The records to resume are written
 * beforehand with ResultsCsv::Text, so the finished file can be compared with the bytes it started
 * from.
 */
#include "ModalCatcher.h"
#include "RecordFixture.h"
#include "ResultsCsv.h"
#include "ResultsFile.h"
#include "WindowRig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

const QString Resume = QStringLiteral("Продолжить обследование…");
const QString About = QStringLiteral("О программе");

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure too, so a test never starts from a truncated record.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the resume dialog lists, row by row, once it opens; then `pick` (a row, or -1 to cancel).
struct DialogHand
{
    explicit DialogHand(int pick) : Pick(pick)
    {
        // The hand is set up before the command is chosen and acts from the event loop, which also
        // runs while a modal dialog is open. The timers keep a pointer to this object, so it has
        // to outlive them.
        QTimer::singleShot(0, [this] { Act(); });
    }

    void Act()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *records =
            dialog ? dialog->findChild<QTreeWidget *>(QStringLiteral("Records")) : nullptr;
        // The list is filled once the folder has been read, off the main thread.
        if (!dialog || dialog->objectName() != QLatin1String("ResumeDialog") ||
            !dialog->property("read").toBool()) {
            // Looks again after 5 ms until the right dialog is up and its list is read. Picking
            // earlier would find the list empty.
            QTimer::singleShot(5, [this] { Act(); });
            return;
        }
        for (int i = 0; i < records->topLevelItemCount(); ++i) {
            QStringList row;
            for (int c = 0; c < records->columnCount(); ++c) {
                row << records->topLevelItem(i)->text(c);
            }
            Rows << row.join(QLatin1Char('|'));
            Enabled << bool(records->topLevelItem(i)->flags() & Qt::ItemIsEnabled);
        }
        // Set before the click, so it says that the list was noted, not that the dialog has
        // closed. A test that needs it closed waits for that separately.
        Done = true;
        if (Pick < 0) {
            WindowRig::Click(dialog->findChild<QPushButton *>(QStringLiteral("CancelButton")));
            return;
        }
        records->setCurrentItem(records->topLevelItem(Pick));
        auto *resume = dialog->findChild<QPushButton *>(QStringLiteral("ResumeButton"));
        // A record that cannot be picked leaves the button disabled: the list is left.
        if (!resume->isEnabled()) {
            qWarning() << "cannot pick" << Rows.value(Pick);
            dialog->reject();
            return;
        }
        WindowRig::Click(resume);
    }

    int Pick;
    bool Done = false;
    QStringList Rows;
    QList<bool> Enabled;
};

} // namespace

class TestResumeOnWidgets : public QObject
{
    Q_OBJECT

private slots:
    void resumeEntry_onTheStartScreenOnly();
    void menu_listsTheUnfinishedAndGoesOnWithThePickedOne();
    void menu_cancelOrRefusalLeavesTheStartScreen();
};

void TestResumeOnWidgets::resumeEntry_onTheStartScreenOnly()
{
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance(), QString());
    {
        // Without AllowResuming the start screen offers no resume entry. The inner scope destroys
        // this window before the second one uses the same results object.
        WindowRig rig(&results);
        QCOMPARE(rig.Desktop.Menu(), QStringList{About});
    }
    WindowRig rig(&results);
    rig.Form.AllowResuming(results);
    QVERIFY(rig.Show());
    QCOMPARE(rig.Desktop.Menu(), QStringList({About, Resume}));
    rig.Key(Qt::Key_Return);
    QCOMPARE(rig.Stage(), stRegistration);
    QCOMPARE(rig.Desktop.Menu(), QStringList{About});
    // The command itself, as a system menu that kept the entry would send it, does nothing.
    rig.Form.WMSysCommand(TForm1::ResumeCommand);
    QCoreApplication::processEvents();
    QCOMPARE(rig.Stage(), stRegistration);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestResumeOnWidgets::menu_listsTheUnfinishedAndGoesOnWithThePickedOne()
{
    QTemporaryDir dir;
    const QString picked = dir.filePath(QStringLiteral("20261222-090507_A-17.csv.partial"));
    QVERIFY(Write(dir.filePath(QStringLiteral("20261220-100000_B-2.csv.partial")),
                  ResultsCsv::Text(RecordAfter(3, "B-2"), TestProvenance())));
    QVERIFY(Write(picked, ResultsCsv::Text(RecordAfter(200), TestProvenance())));
    // The wrong header makes this file one that cannot be continued. It must still be listed, with
    // the reason, but disabled.
    QVERIFY(Write(dir.filePath(QStringLiteral("20261221-100000_C-3.csv.partial")), "x\r\n"));
    QVERIFY(Write(dir.filePath(QStringLiteral("20261219-100000_D-4.csv")),
                  ResultsCsv::Text(RecordAfter(434, "D-4"), TestProvenance())));
    const QByteArray interrupted = Contents(picked);

    TResultsFile results(dir.path(), TestProvenance(), QString());
    WindowRig rig(&results);
    rig.Form.AllowResuming(results);
    QVERIFY(rig.Show());
    // The list follows the file names, so B-2 of the 20th is row 0, C-3 is row 1 and A-17 of the
    // 22nd is row 2. The finished D-4 is not listed.
    DialogHand hand(2);
    rig.Desktop.Choose(TForm1::ResumeCommand);
    QTRY_VERIFY(hand.Done);
    QTRY_COMPARE(rig.Stage(), stInstruction);
    // B-2 and A-17 show the same start time although their file names differ: the time is read
    // from the record's contents.
    QCOMPARE(hand.Rows,
             QStringList({u"B-2|И.А.Б.|22.12.2026 09:05:07|3 из 434"_s,
                          u"20261221-100000_C-3.csv.partial|||Нельзя продолжить. Строка 1: строка "
                          "заголовка отличается от заголовка записи обследования: этот файл не "
                          "запись обследования"_s,
                          u"A-17|И.А.Б.|22.12.2026 09:05:07|200 из 434"_s}));
    QCOMPARE(hand.Enabled, QList<bool>({true, false, true}));
    QVERIFY(QTest::qWaitForWindowActive(&rig.Form));

    // Registration skipped: the instruction, with the buttons to try.
    QCOMPARE(rig.Stage(), stInstruction);
    QVERIFY(rig.Find("bbTest")->isVisible());
    QVERIFY(!rig.Find("PaPassword")->isVisible());
    QCOMPARE(rig.Desktop.Menu(), QStringList{About});
    rig.Key(Qt::Key_0);
    // Taken before F1. The clock stands still until it is advanced, so this is the time the
    // resumed rows should carry.
    const TLocalDateTime resumedAt = rig.Clock.Wall;
    rig.Key(Qt::Key_F1);
    QCOMPARE(rig.StatusText(0), QStringLiteral("201-е утверждение из 434"));
    QCOMPARE(rig.Find<QPlainTextEdit>("mQuestion")->toPlainText(),
             QString::fromStdString(Resource::Statement(201)));
    for (int n = 201; n <= Resource::StatementCount; ++n) {
        // Odd statements get 1 here, while the fixture answers statement 1 with 0, so row 201 can
        // be told from a fixture row.
        rig.Key(n % 2 ? Qt::Key_1 : Qt::Key_0);
        rig.Clock.Advance(600ms);
        rig.Key(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QCOMPARE(rig.Stage(), stFinished);
    // The last write may still be going on when the window shows the finished stage.
    results.Wait();

    const QByteArray finished = Contents(dir.filePath(QStringLiteral("20261222-090507_A-17.csv")));
    QVERIFY(!QFile::exists(picked));
    // The rows from before the break are kept byte for byte, and new ones only follow them.
    QVERIFY(finished.startsWith(interrupted));
    QCOMPARE(finished.count("\r\n"), Resource::StatementCount + 1);
    // Splitting at the line feed alone leaves the carriage return at the end of each row, which is
    // why the endings below include it.
    const QList<QByteArray> rows = finished.split('\n');
    QVERIFY(rows[201].contains(",201,1,0.600000,"));
    // Then nothing read aloud, and no repeat.
    QVERIFY(rows[201].endsWith("," + ResultsCsv::IsoDateTime(resumedAt, false).toUtf8() + ",,0\r"));
    QVERIFY(rows[434].endsWith("," + ResultsCsv::IsoDateTime(resumedAt, false).toUtf8() + ",,0\r"));
    // Row 200 was answered before the break, so the resume time stays empty there; it is filled
    // from row 201 on.
    QVERIFY(rows[200].endsWith(",,,0\r"));
}

void TestResumeOnWidgets::menu_cancelOrRefusalLeavesTheStartScreen()
{
    QTemporaryDir dir;
    const QString partial = dir.filePath(QStringLiteral("20261222-090507_A-17.csv.partial"));
    const QByteArray text = ResultsCsv::Text(RecordAfter(7), TestProvenance());
    QVERIFY(Write(partial, text));
    TResultsFile results(dir.path(), TestProvenance(), QString());
    WindowRig rig(&results);
    rig.Form.AllowResuming(results);
    QVERIFY(rig.Show());
    {
        DialogHand hand(-1);
        rig.Desktop.Choose(TForm1::ResumeCommand);
        QTRY_VERIFY(hand.Done);
        // The hand is done before the dialog has gone, so its closing is waited for before the
        // stage is checked.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(hand.Rows.size(), 1);
    }
    QCOMPARE(rig.Stage(), stStart);

    // Finished meanwhile, but its unfinished copy left behind: going on would overwrite it.
    QVERIFY(Write(dir.filePath(QStringLiteral("20261222-090507_A-17.csv")), "finished"));
    ModalCatcher errors;
    DialogHand hand(0);
    rig.Desktop.Choose(TForm1::ResumeCommand);
    QTRY_COMPARE(errors.Texts.size(), qsizetype(1));
    QVERIFY2(errors.Texts[0].contains(QStringLiteral("законченная запись этого обследования")),
             qPrintable(errors.Texts[0]));
    QCOMPARE(rig.Stage(), stStart);
    // After the refusal the entry is still there, so another record can be picked, and the partial
    // file has not been touched.
    QCOMPARE(rig.Desktop.Menu(), QStringList({About, Resume}));
    QCOMPARE(Contents(partial), text);
}

QTEST_MAIN(TestResumeOnWidgets)
#include "tst_resumeonwidgets.moc"
