/*
 * Checks how a statement's text is prepared for reading. Resolved replaces each
 * {masculine|feminine} mark by the form asked for, and FormFor picks that form from the registered
 * sex. OnScreen does both steps and then puts a no-break space after every one-letter word, so
 * that a line cannot end in one. The tests are mostly tables of a statement beside its expected
 * text.
 */
#include "StatementText.h"

#include <QTest>

using namespace Qt::StringLiterals;

using StatementText::TForm;

namespace {

const QString NoBreak = QString(QChar::Nbsp);

// The functions take and return std::string; toStdString and fromStdString convert as UTF-8, which
// keeps the Cyrillic intact both ways.
std::string Utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

class TestStatementText : public QObject
{
    Q_OBJECT

private slots:
    void resolved_givesEachMarkInTheForm_data();
    void resolved_givesEachMarkInTheForm();
    void formFor_followsTheRegisteredSex();
    void onScreen_joinsEveryOneLetterWordToTheNext_data();
    void onScreen_joinsEveryOneLetterWordToTheNext();
};

void TestStatementText::resolved_givesEachMarkInTheForm_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("masculine");
    QTest::addColumn<QString>("feminine");
    QTest::addColumn<QString>("both");

    // When the feminine form is the masculine one plus an ending, the form for both puts only the
    // ending in brackets: поступил and поступила give поступил(а).
    QTest::newRow("a form that adds an ending")
        << "Я часто сомневаюсь, правильно ли {поступил|поступила}."
        << "Я часто сомневаюсь, правильно ли поступил."
        << "Я часто сомневаюсь, правильно ли поступила."
        << "Я часто сомневаюсь, правильно ли поступил(а).";
    // Neither form begins with the other here, so the whole feminine form follows in brackets
    // after a space.
    QTest::newRow("forms that differ in the ending") << "Я чувствую себя {здоровым|здоровой}."
                                                     << "Я чувствую себя здоровым."
                                                     << "Я чувствую себя здоровой."
                                                     << "Я чувствую себя здоровым (здоровой).";
    QTest::newRow("two marks, one at the start") << "{Готов|Готова} помочь, если {сам|сама} смогу"
                                                 << "Готов помочь, если сам смогу"
                                                 << "Готова помочь, если сама смогу"
                                                 << "Готов(а) помочь, если сам(а) смогу";
    // A mark starts at the brace nearest its bar, so the outer brace stays in all three results.
    QTest::newRow("a brace before a mark is text") << "{Вложенная {метка|меток}"
                                                   << "{Вложенная метка"
                                                   << "{Вложенная меток"
                                                   << "{Вложенная метка (меток)";
    // Nothing but a whole mark is one: a licensed file's braces and bars read as written.
    for (const char *plain : {"Без меток: (а) и {} и {|} и {а|} и {|а}", "Незакрытая {метка|меток",
                              "Одна {форма}", "Три {формы|сразу|здесь}", "Черта | без скобок"}) {
        // The cases are an empty side, a missing closing brace, no bar, two bars and a bar outside
        // braces. The same text stands in all four columns, as no form may alter it.
        const QString text = QString::fromUtf8(plain);
        QTest::newRow(plain) << text << text << text << text;
    }
}

void TestStatementText::resolved_givesEachMarkInTheForm()
{
    QFETCH(QString, statement);
    QFETCH(QString, masculine);
    QFETCH(QString, feminine);
    QFETCH(QString, both);

    const std::string text = Utf8(statement);
    QCOMPARE(QString::fromStdString(StatementText::Resolved(text, TForm::Masculine)), masculine);
    QCOMPARE(QString::fromStdString(StatementText::Resolved(text, TForm::Feminine)), feminine);
    QCOMPARE(QString::fromStdString(StatementText::Resolved(text, TForm::Both)), both);
}

void TestStatementText::formFor_followsTheRegisteredSex()
{
    // The sex list's items: 0 male, 1 female; a record from before registration has none.
    QVERIFY(StatementText::FormFor(0) == TForm::Masculine);
    QVERIFY(StatementText::FormFor(1) == TForm::Feminine);
    QVERIFY(StatementText::FormFor(-1) == TForm::Both);
    // OnScreen takes the sex index itself: 1 selects сама, and Я is then joined to it.
    QCOMPARE(QString::fromStdString(StatementText::OnScreen("Я {сам|сама} решаю.", 1)),
             u"Я"_s + NoBreak + u"сама решаю."_s);
}

void TestStatementText::onScreen_joinsEveryOneLetterWordToTheNext_data()
{
    QTest::addColumn<QString>("statement");
    // An underscore stands for the no-break space to keep the table legible, so no row can use a
    // real underscore.
    QTest::addColumn<QString>("shown");

    // One-letter words in a row chain together: и binds to у, and у to реки.
    QTest::newRow("at the start and inside") << "Я люблю гулять в лесу и у реки."
                                             << "Я_люблю гулять в_лесу и_у_реки.";
    // An opening quote or bracket before the letter does not stop it from being a word, but a
    // closing one after it does: in "и я)" only и binds.
    QTest::newRow("after quotes, brackets and a dash")
        << "Правило «я прав» — (а затем и я) — о чём?"
        << "Правило «я_прав» — (а_затем и_я) — о_чём?";
    // A single digit counts like a letter, so 5 stays with раз.
    QTest::newRow("capitals, Latin letters, digits") << "В Риге A и 5 раз"
                                                     << "В_Риге A_и_5_раз";
    // A hyphen or full stop right after the letter leaves no space to bind, as in а-ля and т. е.
    QTest::newRow("a letter that ends a word is no word of its own")
        << "Кто-то и что-то а-ля кафе, т. е. мода"
        << "Кто-то и_что-то а-ля кафе, т. е. мода";
    QTest::newRow("a letter before punctuation or at the end stays as it is")
        << "Спросите у меня: я. А я, и"
        << "Спросите у_меня: я. А_я, и";
    // The letter is followed by U+0306, so it is two code points; counting code points as letters
    // would miss this word.
    QTest::newRow("a letter with a combining accent is one letter")
        << QString::fromUtf8("И\u0306 вот") << QString::fromUtf8("И\u0306_вот");
    // Only one space is replaced; the second remains an ordinary one.
    QTest::newRow("two spaces: the first one binds") << "я  двойной"
                                                     << "я_ двойной";
    QTest::newRow("words of two letters break as usual") << "Он от неё"
                                                         << "Он от неё";
    QTest::newRow("a mark resolved first") << "Я {сам|сама} и"
                                           << "Я_сама и";
}

void TestStatementText::onScreen_joinsEveryOneLetterWordToTheNext()
{
    QFETCH(QString, statement);
    QFETCH(QString, shown);

    // Sex 1 applies to every row, so a mark in the table resolves to its feminine form. The
    // replacement works in place, hence on a copy of the expected text.
    QCOMPARE(QString::fromStdString(StatementText::OnScreen(Utf8(statement), 1)),
             QString(shown).replace(QLatin1Char('_'), QChar::Nbsp));
}

QTEST_GUILESS_MAIN(TestStatementText)
#include "tst_statementtext.moc"
