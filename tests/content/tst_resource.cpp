#include "Resource.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList ShippedLines(const char *name)
{
    QFile file(QStringLiteral(TIRVANE_CONTENT_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text.split(QLatin1Char('\n'));
}

// A well-formed statements file of our own making, one statement per line.
QList<QByteArray> ValidLines()
{
    QList<QByteArray> lines;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        lines << QStringLiteral("Statement number %1 is fine.").arg(n).toUtf8();
    }
    return lines;
}

QByteArray Joined(const QList<QByteArray> &lines)
{
    return lines.join('\n') + '\n';
}

QStringList Faults(const Resource::TStatementFile &file)
{
    QStringList faults;
    for (const auto &fault : file.Faults) {
        faults
            << QStringLiteral("%1: %2").arg(fault.Line).arg(QString::fromStdString(fault.Message));
    }
    return faults;
}

} // namespace

class TestResource : public QObject
{
    Q_OBJECT

private slots:
    void shippedStatements_meetTheContentRules();
    void builtInTexts_areTheShippedFiles();
    void instruction_isFiveHandBrokenParagraphsNamingTheKeys();
    void sample_isThreeLinesAndNotAnInventoryStatement();
    void loader_reportsEveryFaultWithItsLine_data();
    void loader_reportsEveryFaultWithItsLine();
    void loader_missingOrHugeFileIsAFault();
};

void TestResource::shippedStatements_meetTheContentRules()
{
    const QStringList lines = ShippedLines("statements.txt");
    QCOMPARE(lines.size(), Resource::StatementCount);
    static const QRegularExpression allowed(QStringLiteral("^[А-Яа-яЁё \"(),\\-.:015]+$"));
    QSet<QString> seen;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QByteArray where = "statement " + QByteArray::number(i + 1);
        QVERIFY2(line.size() >= 15 && line.size() <= 150, where);
        QVERIFY2(allowed.match(line).hasMatch(), where);
        QVERIFY2(!seen.contains(line), where);
        seen.insert(line);
    }
}

void TestResource::builtInTexts_areTheShippedFiles()
{
    const QStringList lines = ShippedLines("statements.txt");
    QCOMPARE(int(Resource::Statements().size()), Resource::StatementCount);
    QCOMPARE(QString::fromStdString(Resource::Statement(1)), lines.first());
    QCOMPARE(QString::fromStdString(Resource::Statement(Resource::StatementCount)), lines.last());
    QCOMPARE(QString::fromStdString(Resource::InstructionText()).split(QLatin1Char('\n')),
             ShippedLines("instruction.txt") << QString());
    QCOMPARE(QString::fromStdString(Resource::SampleStatement()).split(QLatin1Char('\n')),
             ShippedLines("sample.txt") << QString());
}

void TestResource::instruction_isFiveHandBrokenParagraphsNamingTheKeys()
{
    const QStringList lines = ShippedLines("instruction.txt");
    QCOMPARE(lines.size(), 24);
    int paragraphs = 1;
    int hyphenated = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines[i].size() <= 87, qPrintable(lines[i]));
        if (lines[i].isEmpty()) {
            QVERIFY(i > 0 && i < lines.size() - 1 && !lines[i - 1].isEmpty());
            ++paragraphs;
        }
        static const QRegularExpression brokenWord(QStringLiteral("[а-яё]-$"));
        hyphenated += brokenWord.match(lines[i]).hasMatch() ? 1 : 0;
    }
    QCOMPARE(paragraphs, 5);
    QVERIFY(hyphenated > 0);

    const QString text = lines.join(QLatin1Char(' '));
    qsizetype from = 0;
    for (const char *key :
         {"[Да]", "[1]", "[Нет]", "[0]", "[Enter]", "[Enter]-Переход", "[F1]", "[F1-Тест]"}) {
        const qsizetype at = text.indexOf(QString::fromUtf8(key), from);
        QVERIFY2(at >= 0, key);
        from = at;
    }
}

void TestResource::sample_isThreeLinesAndNotAnInventoryStatement()
{
    const QString text = QString::fromStdString(Resource::SampleStatement());
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Three lines of text, an empty fourth, and the end of the file.
    QCOMPARE(lines.size(), 5);
    QVERIFY(!lines[0].isEmpty() && !lines[1].isEmpty() && !lines[2].isEmpty());
    QVERIFY(lines[3].isEmpty() && lines[4].isEmpty());
    const QString sentence = lines.mid(0, 3).join(QLatin1Char(' '));
    for (const std::string &statement : Resource::Statements()) {
        QVERIFY(QString::fromStdString(statement) != sentence);
    }
}

void TestResource::loader_reportsEveryFaultWithItsLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("faults");

    const QList<QByteArray> valid = ValidLines();
    QTest::newRow("valid, licensed wording may use any printable text")
        << Joined(valid) << QStringList();
    QTest::newRow("Windows line ends and a byte-order mark")
        << "\xEF\xBB\xBF" + valid.join("\r\n") + "\r\n"
        << QStringList();

    QTest::newRow("one line short") << Joined(valid.mid(0, 433))
                                    << QStringList{"434: файл кончается после строки 433, а "
                                                   "утверждений должно быть 434"};
    QTest::newRow("one line too many")
        << Joined(QList<QByteArray>(valid) << "An extra statement, line 435.")
        << QStringList{"435: лишние строки: в файле 435, а утверждений должно быть 434"};

    QList<QByteArray> broken = valid;
    broken[2] = "Tab\there is a control character.";
    broken[6] = "Too short.";
    broken[8] = QByteArray(151, 'x');
    broken[49] = "Not UTF-8: \xC3\x28 here, alas.";
    broken[99] = valid[1];
    QTest::newRow("several faults at once")
        << Joined(broken)
        << QStringList{"3: управляющий символ в тексте",
                       "7: слишком короткое утверждение: 10 симв., нужно не меньше 15",
                       "9: слишком длинное утверждение: 151 симв., нужно не больше 150",
                       "50: текст не в кодировке UTF-8", "100: повторяет строку 2"};

    QList<QByteArray> cyrillic = valid;
    // 150 letters of two bytes each: the length is in characters, not bytes.
    cyrillic[0] = QString(150, QChar(0x0436)).toUtf8();
    cyrillic[1] = QString(151, QChar(0x0436)).toUtf8();
    QTest::newRow("length counts characters")
        << Joined(cyrillic)
        << QStringList{"2: слишком длинное утверждение: 151 симв., нужно не больше 150"};

    QList<QByteArray> blank = valid;
    blank[9] = "";
    QTest::newRow("an empty line is a statement too")
        << Joined(blank)
        << QStringList{"10: слишком короткое утверждение: 0 симв., нужно не меньше 15"};
    QTest::newRow("overlong encoding is not UTF-8")
        << Joined(QList<QByteArray>{"Overlong slash \xC0\xAF is invalid."} + valid.mid(1))
        << QStringList{"1: текст не в кодировке UTF-8"};
    QTest::newRow("truncated sequence at the end of a line")
        << Joined(QList<QByteArray>{"Cut off at the end \xD0"} + valid.mid(1))
        << QStringList{"1: текст не в кодировке UTF-8"};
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

    const Resource::TStatementFile loaded = Resource::LoadStatements(path.toStdString());
    QCOMPARE(Faults(loaded), faults);
    QCOMPARE(int(loaded.Statements.size()), faults.isEmpty() ? Resource::StatementCount : 0);
    if (faults.isEmpty()) {
        QCOMPARE(loaded.Statements.front(), std::string("Statement number 1 is fine."));
    }
}

void TestResource::loader_missingOrHugeFileIsAFault()
{
    QTemporaryDir dir;
    const auto missing = Resource::LoadStatements(dir.filePath("absent.txt").toStdString());
    QCOMPARE(missing.Faults.size(), std::size_t(1));
    QCOMPARE(missing.Faults[0].Line, 0);
    QVERIFY(missing.Statements.empty());

    const QString hugePath = dir.filePath(QStringLiteral("huge.txt"));
    QFile huge(hugePath);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    huge.write(QByteArray(3 << 20, 'a'));
    huge.close();
    const auto tooBig = Resource::LoadStatements(hugePath.toStdString());
    QCOMPARE(tooBig.Faults.size(), std::size_t(1));
    QCOMPARE(tooBig.Faults[0].Line, 0);

    // A folder is not a statements file either.
    const auto folder = Resource::LoadStatements(dir.path().toStdString());
    QVERIFY(!folder.Faults.empty());
}

QTEST_GUILESS_MAIN(TestResource)
#include "tst_resource.moc"
