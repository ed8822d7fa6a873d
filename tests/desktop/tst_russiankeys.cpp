/*
 * Checks the turning of text typed on a US layout into what the same keys give on a Russian one.
 * TRussianKeys::Text is tested on whole strings, and the object itself as an event filter on the
 * application, which changes key events on their way to a field.
 */
#include "RussianKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRussianKeys : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void typedIntoAField_comesOutRussian();
};

void TestRussianKeys::text_data()
{
    QTest::addColumn<QString>("us");
    QTest::addColumn<QString>("russian");
    QTest::newRow("a surname with initials") << "Bdfyjdf B/B/"
                                             << "Иванова И.И.";
    QTest::newRow("every letter key") << "`qwertyuiop[]asdfghjkl;'zxcvbnm,./"
                                      << "ёйцукенгшщзхъфывапролджэячсмитьбю.";
    QTest::newRow("shifted") << "~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?"
                             << "ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,";
    // These keys give punctuation in both layouts but not the same: @ becomes a double quote, and
    // & a question mark.
    QTest::newRow("shifted digits that differ") << "@#$^&"
                                                << "\"№;:?";
    QTest::newRow("digits, space, hyphen and the rest stay") << "0123456789 -=!%*()_+"
                                                             << "0123456789 -=!%*()_+";
    QTest::newRow("Cyrillic stays") << "Ёж уже"
                                    << "Ёж уже";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRussianKeys::text()
{
    QFETCH(QString, us);
    QFETCH(QString, russian);
    QCOMPARE(TRussianKeys::Text(us), russian);
}

void TestRussianKeys::typedIntoAField_comesOutRussian()
{
    QLineEdit field;
    field.show();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    TRussianKeys russian;
    qApp->installEventFilter(&russian);
    // As the keys come from the window system: to the window, which hands them to the field.
    for (const QChar c : QStringLiteral("Gtnhjdf G/G/ 7")) {
        // Qt's codes for letter keys are those of the capitals, so g is sent as Key_G, while the
        // text argument keeps the case.
        QTest::sendKeyEvent(QTest::Click, field.windowHandle(), Qt::Key(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
    }
    QCOMPARE(field.text(), u"Петрова П.П. 7"_s);
    qApp->removeEventFilter(&russian);
    // With the filter removed the same field takes a Latin q, so the change above was the filter's
    // work.
    QTest::keyClicks(&field, u"q"_s);
    QCOMPARE(field.text(), u"Петрова П.П. 7q"_s);
}

QTEST_MAIN(TestRussianKeys)
#include "tst_russiankeys.moc"
