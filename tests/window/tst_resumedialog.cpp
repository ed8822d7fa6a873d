/*
 * Checks how a full name is shortened to initials: the first letter of each word as a capital with
 * a dot after it, and nothing at all when there are no letters.
 */
#include "ResumeDialog.h"

#include <QTest>

class TestResumeDialog : public QObject
{
    Q_OBJECT

private slots:
    void initials_data();
    void initials();
};

void TestResumeDialog::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");

    QTest::newRow("surname and initials") << "Йорданова И.И."
                                          << "Й.И.И.";
    QTest::newRow("spaced initials") << "Иванова  А. Б."
                                     << "И.А.Б.";
    QTest::newRow("full names, lower case") << "петров пётр ильич"
                                            << "П.П.И.";
    // A hyphen separates words as a space does, so this surname gives two initials.
    QTest::newRow("a double surname") << "Петрова-Водкина А.С."
                                      << "П.В.А.С.";
    QTest::newRow("Latin letters") << "Smith J."
                                   << "S.J.";
    // This letter takes two UTF-16 units, so taking a single QChar would cut it in half.
    QTest::newRow("a letter outside the BMP") << "𝐀bc d"
                                              << "𝐀.D.";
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

// Initials() is static and works on strings alone, so the test runs without a GUI application or a
// display.
QTEST_GUILESS_MAIN(TestResumeDialog)
#include "tst_resumedialog.moc"
