/*
 * Checks two things about the list of unfinished records: how a name is cut down to initials, and
 * that the count of answers stays readable beside the longest code or name. The first calls
 * TResumeDialog::Initials directly and needs no window. The second fills a TUnfinished by hand,
 * passes it to the dialog and measures the shown tree, which makes sense only after the window is
 * exposed and its columns are laid out.
 */
#include "ResumeDialog.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

class TestResumeDialog : public QObject
{
    Q_OBJECT

private slots:
    void initials_data();
    void initials();
    void longestCodeAndName_answersCountedStayInView_data();
    void longestCodeAndName_answersCountedStayInView();
};

void TestResumeDialog::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");

    QTest::newRow("surname and initials") << "Йорданова И.И."
                                          << "Й.И.И.";
    // Two spaces in a row must not produce an empty initial.
    QTest::newRow("spaced initials") << "Иванова  А. Б."
                                     << "И.А.Б.";
    QTest::newRow("full names, lower case") << "петров пётр ильич"
                                            << "П.П.И.";
    // The hyphen separates words just as a space does, so this surname gives two initials.
    QTest::newRow("a double surname") << "Петрова-Водкина А.С."
                                      << "П.В.А.С.";
    QTest::newRow("Latin letters") << "Smith J."
                                   << "S.J.";
    // This letter takes two UTF-16 units, and taking only the first QChar would cut it in half.
    QTest::newRow("a letter outside the BMP") << "𝐀bc d"
                                              << "𝐀.D.";
    // Digits and punctuation give no initial, so the result is empty, not a row of dots.
    QTest::newRow("no letters") << "12 - ."
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

// The list of unfinished records never shows a name in full.
void TestResumeDialog::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(TResumeDialog::Initials(name), initials);
}

void TestResumeDialog::longestCodeAndName_answersCountedStayInView_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("the widest code") << QString(MaxSubjectCodeLength, QChar(0x0428)) << "Ли Ю.";
    // Each repeat is two characters, a letter and a space, hence half the maximum length. Every
    // word yields an initial, which makes the initials as long as they can get.
    QTest::newRow("a name of one-letter words")
        << "A-17" << QStringLiteral("Ш ").repeated(MaxSubjectNameLength / 2);
}

void TestResumeDialog::longestCodeAndName_answersCountedStayInView()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    TUnfinished unfinished;
    unfinished.Path = QStringLiteral("/results/20261222-090507_A-17.csv.partial");
    unfinished.Record.Model.SubjectCode = code.toStdString();
    unfinished.Record.Model.SubjectName = name.toStdString();
    unfinished.Record.Model.CurrentStatement = 201;
    // Statements 1 to 200 are answered and 201 is the current one, so the count column must say
    // 200.
    for (int n = 1; n <= 200; ++n) {
        unfinished.Record.Model.Responses[n] = {true, 1.0};
    }
    TResumeDialog dialog(QStringLiteral("/results"), nullptr);
    dialog.Show({unfinished});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const auto *records = dialog.findChild<QTreeWidget *>(QStringLiteral("Records"));
    QVERIFY(records);
    QCOMPARE(records->topLevelItem(0)->text(3), QStringLiteral("200 из 434"));
    // The column's left edge within the viewport plus the width of its text gives the point where
    // the count ends. Beyond the viewport's width it would be cut off or need scrolling.
    const int countRight = records->header()->sectionViewportPosition(3) +
                           records->fontMetrics().horizontalAdvance(QStringLiteral("200 из 434"));
    QVERIFY2(
        countRight <= records->viewport()->width(),
        qPrintable(QStringLiteral("%1 > %2").arg(countRight).arg(records->viewport()->width())));
}

QTEST_MAIN(TestResumeDialog)
#include "tst_resumedialog.moc"
