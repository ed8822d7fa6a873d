#include "Counted.h"
#include "FaultLines.h"
#include "StatementFile.h"
#include "StatementText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty list, so the checks on the number of lines fail
// instead of the loops passing over nothing.
QStringList ShippedLines(const char *name)
{
    QFile file(QStringLiteral(TIRVANE_CONTENT_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    // Only the final line end is dropped, so "a\nb\n" gives two lines, while an empty line before
    // the end would remain and be counted.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text.split(QLatin1Char('\n'));
}

// A well-formed statements file of our own making, one statement per line.
QList<QByteArray> ValidLines()
{
    // The number makes each line different, and at 27 to 29 characters they lie well within the
    // limits of 15 and 150, so a row's faults come only from what it changes.
    QList<QByteArray> lines;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        lines << QStringLiteral("Statement number %1 is fine.").arg(n).toUtf8();
    }
    return lines;
}

// Ends the last line too. An empty list would therefore give a single line end, which is not an
// empty file.
QByteArray Joined(const QList<QByteArray> &lines)
{
    return lines.join('\n') + '\n';
}

} // namespace

// Qt Test runs each private slot as a test; one whose name ends in _data fills the table, and the
// test of the same name then runs once for each row.
class TestResource : public QObject
{
    Q_OBJECT

private slots:
    void shippedStatements_meetTheContentRules();
    void shippedStatements_markEachDoubleFormMasculineFirst();
    void builtInTexts_areTheShippedFiles();
    void instruction_namesTheKeysAndButtonsAsTheyRead();
    void sample_isThreeLinesAndNotAnInventoryStatement();
    void loader_reportsEveryFaultWithItsLine_data();
    void loader_reportsEveryFaultWithItsLine();
    void loader_refusesWhatIsNoReadableFile_data();
    void loader_refusesWhatIsNoReadableFile();
};

// The lines are checked as written, with the marks of double forms in them; the next test checks
// them as a subject reads them.
void TestResource::shippedStatements_meetTheContentRules()
{
    const QStringList lines = ShippedLines("statements.txt");
    QCOMPARE(lines.size(), Resource::StatementCount);
    // Numbers in words, «» quotes, a dash only between spaces, a hyphen only inside a word.
    static const QRegularExpression allowed(QStringLiteral("^[А-Яа-яЁё «»(),\\-—.:{|}]+$"));
    // Finds a dash that touches anything but a space: "слово—слово" is refused, "слово — слово" is
    // not.
    static const QRegularExpression looseDash(QStringLiteral("\\S—|—\\S"));
    // Finds a hyphen without a letter on both sides: "кто-то" passes, "кто- то" does not.
    static const QRegularExpression looseHyphen(
        QStringLiteral("(^|[^А-Яа-яЁё])-|-($|[^А-Яа-яЁё])"));
    // Quotes must come in pairs, hold something and not be nested: "«а» и «б»" passes, while "«»"
    // and "«а «б»»" do not.
    static const QRegularExpression quoted(QStringLiteral("^[^«»]*(«[^«»]+»[^«»]*)*$"));
    QSet<QString> seen;
    bool beyondALabel = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Statements are numbered from 1 in messages, so the index is raised by one.
        const QByteArray where = "statement " + QByteArray::number(i + 1) + ": " + line.toUtf8();
        QVERIFY2(line.size() >= 15 && line.size() <= 150, where);
        QVERIFY2(allowed.match(line).hasMatch(), where);
        QVERIFY2(!looseDash.match(line).hasMatch(), where);
        QVERIFY2(!looseHyphen.match(line).hasMatch(), where);
        QVERIFY2(quoted.match(line).hasMatch(), where);
        QVERIFY2(!seen.contains(line), where);
        seen.insert(line);
        // A Cyrillic letter takes two bytes in UTF-8, so 128 of them make 256 bytes while the line
        // is still within 150 characters.
        beyondALabel = beyondALabel || line.toUtf8().size() > 255;
    }
    // Exports whose text labels hold 255 bytes must meet one statement that does not fit.
    QVERIFY(beyondALabel);
}

void TestResource::shippedStatements_markEachDoubleFormMasculineFirst()
{
    using StatementText::TForm;
    const QStringList lines = ShippedLines("statements.txt");
    // A mark is one word in each form; no brace or bar stands anywhere else.
    static const QRegularExpression mark(QStringLiteral("\\{([а-яё]+)\\|([а-яё]+)\\}"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The feminine forms of the file's words: «поступила», «готова», «здоровой», «добилась».
    static const QRegularExpression feminine(QStringLiteral("(а|ой|ась)$"));
    // A double form the marks replace.
    static const QRegularExpression written(QStringLiteral("[а-яё] ?\\([а-яё ]+\\)"));
    // One set for each form: a statement without a mark reads the same in both, and a shared set
    // would call it a duplicate of itself.
    QSet<QString> seen[2];
    int marked = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QByteArray where = "statement " + QByteArray::number(i + 1) + ": " + line.toUtf8();
        QVERIFY2(!written.match(line).hasMatch(), where);
        // What remains of the line once its well-formed marks are taken out; a brace or bar left
        // in it belongs to a broken mark.
        QString rest = line;
        for (auto it = mark.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QVERIFY2(m.captured(1) != m.captured(2), where);
            // For "{готов|готова}" the first word has none of the feminine endings and the second
            // ends in "а". Written the other way round, the mark fails here.
            QVERIFY2(!feminine.match(m.captured(1)).hasMatch(), where);
            QVERIFY2(feminine.match(m.captured(2)).hasMatch(), where);
            rest.remove(m.captured(0));
            ++marked;
        }
        QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[{|}]"))), where);
        // Each form, as the subject reads it, is a statement of its own and keeps the rules.
        for (TForm form : {TForm::Masculine, TForm::Feminine}) {
            const QString shown =
                QString::fromStdString(StatementText::Resolved(line.toStdString(), form));
            QVERIFY2(shown.size() >= Resource::MinStatementLength &&
                         shown.size() <= Resource::MaxStatementLength,
                     where);
            QSet<QString> &forms = seen[form == TForm::Masculine ? 0 : 1];
            QVERIFY2(!forms.contains(shown), where);
            forms.insert(shown);
        }
    }
    // Without any mark the inner loop would check nothing and the test would pass all the same.
    QVERIFY(marked > 0);
}

// Catches a program built with texts other than those in the content folder.
void TestResource::builtInTexts_areTheShippedFiles()
{
    const QStringList lines = ShippedLines("statements.txt");
    QCOMPARE(int(Resource::Statements().size()), Resource::StatementCount);
    QCOMPARE(QString::fromStdString(Resource::Statement(1)), lines.first());
    QCOMPARE(QString::fromStdString(Resource::Statement(Resource::StatementCount)), lines.last());
    // Splitting the built-in text leaves an empty piece after its last line end, which
    // ShippedLines has dropped; the added QString() makes up for it.
    QCOMPARE(QString::fromStdString(Resource::InstructionText()).split(QLatin1Char('\n')),
             ShippedLines("instruction.txt") << QString());
    QCOMPARE(QString::fromStdString(Resource::SampleStatement()).split(QLatin1Char('\n')),
             ShippedLines("sample.txt") << QString());
}

void TestResource::instruction_namesTheKeysAndButtonsAsTheyRead()
{
    const QStringList lines = ShippedLines("instruction.txt");
    // Paragraphs of one line each, one empty line between them: the memo wraps them at its
    // width, between words, so no word is ever broken.
    QVERIFY(lines.size() >= 3);
    // Even indexes hold paragraphs and odd ones the empty lines between them: 0 is text, 1 empty,
    // 2 text.
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines[i].isEmpty() == (i % 2 == 1), qPrintable(lines[i]));
    }
    const QString text = lines.join(QLatin1Char(' '));
    // A hyphen followed by a space, or a soft hyphen, is what a word divided by hand would leave
    // behind.
    static const QRegularExpression brokenWord(QStringLiteral("[а-яё]- |\\x{00AD}"));
    QVERIFY(!brokenWord.match(text).hasMatch());

    // Captions, and a number with its noun, are held together by no-break spaces.
    const QString plain = QString(text).replace(QChar::Nbsp, QLatin1Char(' '));
    // The noun follows the number: 434 ends in 4 but not in 14 and takes the second form,
    // "утверждения".
    const QString count =
        Resource::Counted(Resource::StatementCount, "утверждение", "утверждения", "утверждений");
    QVERIFY2(text.contains(QString(count).replace(QLatin1Char(' '), QChar::Nbsp)),
             qPrintable(count));
    // The search goes on from the start of the last hit, so the captions must stand in the text in
    // the order of this list.
    qsizetype from = 0;
    for (const char *key : {"«Да [1]»", "клавишу 1", "«Нет [0]»", "клавишу 0", "Enter",
                            "«Enter - Переход»", "F1", "«F1 - Тест»"}) {
        const QString caption = QString::fromUtf8(key);
        // One character was replaced by one, so a position found in plain is the same position in
        // text, where the kind of space can still be told.
        const qsizetype at = plain.indexOf(caption, from);
        QVERIFY2(at >= 0, key);
        QVERIFY2(!text.mid(at, caption.size()).contains(QLatin1Char(' ')), key);
        from = at;
    }
}

void TestResource::sample_isThreeLinesAndNotAnInventoryStatement()
{
    const QString text = QString::fromStdString(Resource::SampleStatement());
    // A text "a\nb\nc\n\n" splits into five pieces, the last two empty.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Three lines of text, an empty fourth, and the end of the file.
    QCOMPARE(lines.size(), 5);
    QVERIFY(!lines[0].isEmpty() && !lines[1].isEmpty() && !lines[2].isEmpty());
    QVERIFY(lines[3].isEmpty() && lines[4].isEmpty());
    // An inventory statement is one line, so the sample's three are joined by spaces before the
    // comparison.
    const QString sentence = lines.mid(0, 3).join(QLatin1Char(' '));
    for (const std::string &statement : Resource::Statements()) {
        QVERIFY(QString::fromStdString(statement) != sentence);
    }
}

// Each row holds a file's bytes and the complete list of faults expected, in order; an empty list
// means the file must load.
void TestResource::loader_reportsEveryFaultWithItsLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("faults");

    const QList<QByteArray> valid = ValidLines();
    QTest::newRow("valid, licensed wording may use any printable text")
        << Joined(valid) << QStringList();
    // Neither the mark at the start nor the carriage returns may stay in the statements: the test
    // also compares the first one with its plain text.
    QTest::newRow("Windows line ends and a byte-order mark")
        << "\xEF\xBB\xBF" + valid.join("\r\n") + "\r\n"
        << QStringList();

    // The count of lines is the file's fault, with the noun in its Russian form.
    const std::pair<int, const char *> counts[] = {
        {0, "строк"},    {1, "строка"},   {411, "строк"}, {412, "строк"}, {421, "строка"},
        {422, "строки"}, {433, "строки"}, {435, "строк"}, {440, "строк"}};
    // Numbers ending in 1 take "строка" and those ending in 2 to 4 "строки", but 411 and 412 take
    // "строк" because they end in 11 and 12.
    for (const auto &[count, noun] : counts) {
        // mid() gives no more than the list has, so 435 and 440 are filled up with one and six
        // extra lines, numbered so that they are not duplicates as well.
        QList<QByteArray> lines = valid.mid(0, count);
        while (lines.size() < count) {
            lines << "An extra statement, line " + QByteArray::number(lines.size() + 1) + ".";
        }
        QTest::addRow("%d lines", count)
            << (count == 0 ? QByteArray() : Joined(lines))
            << QStringList{QStringLiteral("0: В файле %1 %2, а должно быть 434.")
                               .arg(count)
                               .arg(QString::fromUtf8(noun))};
    }

    QList<QByteArray> broken = valid;
    broken[2] = "Tab\there is a control character.";
    broken[6] = "Too short.";
    broken[8] = QByteArray(151, 'x');
    // The byte C3 opens a two-byte sequence, but 28 is a plain bracket and cannot continue it.
    broken[49] = "Not UTF-8: \xC3\x28 here, alas.";
    broken[99] = valid[1];
    QTest::newRow("several faults at once")
        << Joined(broken)
        << QStringList{u"3: в тексте есть служебный символ, который не виден на экране (табуляция, "
                       "разрыв строки или подобный); уберите его."_s,
                       u"7: слишком короткое утверждение: 10 знаков, а нужно не меньше 15."_s,
                       u"9: слишком длинное утверждение: 151 знак, а нужно не больше 150."_s,
                       u"50: текст не в кодировке UTF-8."_s, u"100: повторяет строку 2."_s};

    QList<QByteArray> cyrillic = valid;
    // 150 letters of two bytes each: the length is in characters, not bytes.
    cyrillic[0] = QString(150, QChar(0x0436)).toUtf8();
    // One letter over the limit. The line differs from the one above in length, so it is not a
    // duplicate.
    cyrillic[1] = QString(151, QChar(0x0436)).toUtf8();
    QTest::newRow("length counts characters")
        << Joined(cyrillic)
        << QStringList{u"2: слишком длинное утверждение: 151 знак, а нужно не больше 150."_s};

    QList<QByteArray> blank = valid;
    blank[9] = "";
    // With the line end added by Joined this is a Windows line end on its own, so the line is
    // empty too. Two empty lines are not called duplicates of each other.
    blank[10] = "\r";
    QTest::newRow("an empty line is called one")
        << Joined(blank) << QStringList{u"10: пустая строка."_s, u"11: пустая строка."_s};

    // Lines that look empty: spaces, no-break spaces, zero-width spaces, lone accents.
    QList<QByteArray> empty = valid;
    // Each of these six lines has at least 20 characters, so they are long enough if everything is
    // counted; the fault expected is the missing letter and not the length.
    empty[0] = QByteArray(20, ' ');
    empty[1] = QString(20, QChar(0x00A0)).toUtf8();
    empty[2] = QString(20, QChar(0x200B)).toUtf8();
    empty[3] = QString(20, QChar(0x0301)).toUtf8();
    // The Hangul filler is a letter by its Unicode category yet shows as a blank, so a test for
    // letters alone would let it through.
    empty[4] = QString(20, QChar(0x3164)).toUtf8();
    empty[5] = "1234567890, 0987654321.";
    const QString noLetter =
        QStringLiteral(": нет ни одной буквы, только пробелы или невидимые знаки.");
    QStringList noLetters;
    for (int line = 1; line <= 6; ++line) {
        noLetters << QString::number(line) + noLetter;
    }
    QTest::newRow("no visible letter") << Joined(empty) << noLetters;

    // Lines that read alike are one statement shown twice.
    QList<QByteArray> alike = valid;
    alike[10] = valid[0] + " ";
    // The invisible character goes inside the first word, after "Stat", where trimming the ends
    // would not reach it.
    alike[11] = QString::fromUtf8(valid[1]).insert(4, QChar(0x200B)).toUtf8();
    alike[12] = QString::fromUtf8(valid[2]).replace(QLatin1Char(' '), QChar(0x00A0)).toUtf8();
    // Spaces at the front and runs of them inside: the line must still be taken for the fourth
    // statement.
    alike[13] = "  Statement   number 4 is fine.";
    alike[20] = QStringLiteral("Утверждение номер пять: й.").toUtf8();
    // The same letter as in the line above, written as "и" and a combining breve; the two become
    // equal only after composition.
    alike[21] = QStringLiteral("Утверждение номер пять: и\u0306.").toUtf8();
    alike[30] = "Soft\xC2\xAD hyphen in it, line 31.";
    alike[31] = "Soft hyphen in it, line 31.";
    QTest::newRow("duplicates after trimming, NFC and without invisible characters")
        << Joined(alike)
        << QStringList{u"11: повторяет строку 1."_s,  u"12: повторяет строку 2."_s,
                       u"13: повторяет строку 3."_s,  u"14: повторяет строку 4."_s,
                       u"22: повторяет строку 21."_s, u"32: повторяет строку 31."_s};

    QList<QByteArray> padded = valid;
    // Ten visible characters and ten invisible ones: 20 would be long enough, so the expected 10
    // shows that the invisible ones are left out of the count.
    padded[0] = QString::fromUtf8("Too short.").append(QString(10, QChar(0x200B))).toUtf8();
    QTest::newRow("length counts what is seen")
        << Joined(padded)
        << QStringList{u"1: слишком короткое утверждение: 10 знаков, а нужно не меньше 15."_s};

    // C0 AF is the slash spelled in two bytes where one is enough, a form UTF-8 forbids.
    QTest::newRow("overlong encoding is not UTF-8")
        << Joined(QList<QByteArray>{"Overlong slash \xC0\xAF is invalid."} + valid.mid(1))
        << QStringList{u"1: текст не в кодировке UTF-8."_s};
    // D0 opens a two-byte letter, but the line ends before the second byte; the line end must not
    // be swallowed as part of it.
    QTest::newRow("truncated sequence at the end of a line")
        << Joined(QList<QByteArray>{"Cut off at the end \xD0"} + valid.mid(1))
        << QStringList{u"1: текст не в кодировке UTF-8."_s};
}

void TestResource::loader_reportsEveryFaultWithItsLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, faults);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("statements.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const TOutcome<Resource::TStatements> loaded = Resource::LoadStatements(path);
    QCOMPARE(Faults(loaded), faults);
    // Success must agree with the list of faults: a result that loads and still reports something
    // fails here.
    QCOMPARE(loaded.Ok(), faults.isEmpty());
    if (faults.isEmpty()) {
        QCOMPARE(int(loaded->size()), Resource::StatementCount);
        QCOMPARE(loaded->front(), std::string("Statement number 1 is fine."));
    }
}

void TestResource::loader_refusesWhatIsNoReadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fault");

    QTest::newRow("missing") << "missing"
                             << "Файл не найден.";
    QTest::newRow("folder") << "folder"
                            << "Это папка, а нужен файл.";
    QTest::newRow("too large") << "huge"
                               << "Файл больше 1 МБ: это не файл утверждений.";
    QTest::newRow("FIFO") << "fifo"
                          << "Это не обычный файл, а канал или устройство: читать из него "
                             "нельзя.";
    QTest::newRow("no read permission") << "unreadable"
                                        << "Нет прав на чтение файла.";
}

// The path is changed or filled according to the kind; for "missing" nothing is put there.
void TestResource::loader_refusesWhatIsNoReadableFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, fault);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("statements.txt"));
    if (kind == QLatin1String("folder")) {
        path = dir.path();
    } else if (kind == QLatin1String("huge") || kind == QLatin1String("unreadable")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 3 << 20 is 3145728 bytes, well over the 1 MB named in the expected message.
        file.write(kind == QLatin1String("huge") ? QByteArray(3 << 20, 'a') : Joined(ValidLines()));
        file.close();
        if (kind == QLatin1String("unreadable")) {
            QVERIFY(file.setPermissions(QFile::WriteOwner));
            // The superuser may read a file whatever its permissions, so the case cannot be set up
            // there and is skipped.
            if (QFileInfo(path).isReadable()) {
                QSKIP("root reads every file: run as a normal user to see the missing permission");
            }
        }
    }
    // Should the loader wait in open() for a writer, this writer comes after a while and lets it
    // go on, so a hang shows as a wrong answer instead of a stuck test.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread writer;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        writer = std::thread([&] {
            // If the loader returns in time, done ends this wait and the pipe is not opened.
            // O_NONBLOCK keeps the writer from hanging in its turn when nobody reads.
            std::unique_lock lock(mutex);
            if (!finished.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
                ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK));
            }
        });
    }
    const TOutcome<Resource::TStatements> loaded = Resource::LoadStatements(path);
    // The thread is joined before any check below: a failed check returns from the function, and
    // destroying a thread that is still joinable ends the whole program.
    if (writer.joinable()) {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        writer.join();
    }
    QCOMPARE(Faults(loaded), QStringList{u"0: "_s + fault});
    QVERIFY(!loaded);
}

// The tests need an event loop's application object but no display. The generated file is included
// below because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestResource)
#include "tst_resource.moc"
