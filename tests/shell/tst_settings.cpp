/*
 * Checks how settings text becomes values and faults, and how those values join the command line.
 * Parse works on bytes and a file name, Read on a real path, and both give a TSettings holding
 * values with their line numbers and a list of faults. TCommandLine then takes the arguments, a
 * default results folder and the settings, and decides on an action: run, show help, or stop with
 * a refusal text. Most tests are tables of rows compared with the exact Russian messages, so a
 * changed wording or line number fails here.
 */
#include "CommandLine.h"
#include "Settings.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using TAction = TCommandLine::TAction;

namespace {

// Parse is handed its text directly; this name is what each expected fault begins with.
const QString File = QStringLiteral("/etc/tirvane/tirvane.conf");

// Joins a value and its line, as in /srv/r@1, so that one comparison checks both. An unset value
// gives an empty string.
QString Value(const std::optional<TSettings::TValue> &value)
{
    return value ? QStringLiteral("%1@%2").arg(value->Text).arg(value->Line) : QString();
}

// Gives the path back so that a file can be made inside the call that needs it. The file is closed
// on return, so a reader sees all the bytes; a short write ends the run, since later checks would
// mean nothing.
QString Written(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// The faults as the operator reads them, one a line.
QStringList Told(const TSettings &settings)
{
    // Skipping empty parts matters when there is no fault: splitting an empty string would
    // otherwise give a list of one empty string, not an empty list.
    return settings.FaultLines().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first and then runs its partner once for each row;
    // the _data slot is not a test itself.
    void parse_data();
    void parse();
    void encodings_data();
    void encodings();
    void files();
    void commandLineOverrides_data();
    void commandLineOverrides();
    void readAloud_fromTheSettingOrTheOption_data();
    void readAloud_fromTheSettingOrTheOption();
    void largePrint_fromTheOptionOrTheSetting_data();
    void largePrint_fromTheOptionOrTheSetting();
    void badSettingsAreMisuse();
    void statementsFromSettings();
    void scaleKeyFromSettings();
};

// Results and statements are written in the form Value gives, the text and its line, and the
// faults are whole messages in the order of their lines. A fault in one line doesn't undo the
// values of the others.
void TestSettings::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("statements");
    QTest::addColumn<bool>("station");
    QTest::addColumn<QStringList>("faults");

    const QStringList none;
    QTest::newRow("empty") << QByteArray() << ""
                           << "" << false << none;
    // Both signs open a comment line, so the settings inside are not taken, and a line of spaces
    // counts as blank.
    QTest::newRow("comments and blank lines only")
        << QByteArray("# results-dir = /x\n; station = true\n\n   \n") << ""
        << "" << false << none;
    // The carriage return and the outer spaces must not end up in the path. Lines count from 1,
    // and yes means true.
    QTest::newRow("every key, CRLF, spaces around")
        << QByteArray("results-dir=/srv/r\r\n  statements =  /opt/s.txt  \r\nstation = yes\r\n")
        << "/srv/r@1"
        << "/opt/s.txt@2" << true << none;
    QTest::newRow("the section, any case, and a quoted path with spaces")
        << QByteArray("[tirvane]\nresults-dir = \"/srv/the records\"\n") << "/srv/the records@2"
        << "" << false << none;
    // Only the first equals sign divides key from value, and a # with no space before it belongs
    // to the path.
    QTest::newRow("a path with = and # in it")
        << QByteArray("results-dir = /srv/a=b#c\n") << "/srv/a=b#c@1"
        << "" << false << none;
    QTest::newRow("a # or ; after a space, in quotes: the path's")
        << QByteArray("results-dir = \"/srv/Tests #2; old\"\n") << "/srv/Tests #2; old@1"
        << "" << false << none;
    // Off is also what an unset switch gives, so the empty fault list is what shows that False was
    // understood.
    QTest::newRow("station off") << QByteArray("station = False\n") << ""
                                 << "" << false << none;
    QTest::newRow("Cyrillic path") << QByteArray("results-dir = /srv/записи\n") << "/srv/записи@1"
                                   << "" << false << none;

    QTest::newRow("unknown key, as a typo")
        << QByteArray("\nresults_dir = /srv/r\n") << "" << u""_s << false
        << QStringList{File + u", строка 2: неизвестный ключ «results_dir»"_s};
    // The message names both lines, the repeat on 2 and the first on 1, and /a is kept.
    QTest::newRow("repeated key: the first stays")
        << QByteArray("results-dir = /a\nresults-dir = /b\n") << "/a@1" << u""_s << false
        << QStringList{File + u", строка 2: ключ «results-dir» уже задан в строке 1"_s};
    QTest::newRow("no equals sign")
        << QByteArray("results-dir /srv/r\n") << u""_s << u""_s << false
        << QStringList{File + u", строка 1: нет знака «=»: строка должна быть вида «ключ = "
                              "значение»"_s};
    // A key with nothing after the sign is a fault, not the same as a key left out.
    QTest::newRow("empty value") << QByteArray("statements =\n") << u""_s << u""_s << false
                                 << QStringList{File + u", строка 1: у ключа «statements» нет "
                                                       "значения"_s};
    // The refused path is not kept either: the results value stays unset.
    QTest::newRow("relative path")
        << QByteArray("results-dir = records\n") << ""
        << "" << false
        << QStringList{File + u", строка 1: «records» у ключа «results-dir»: нужен полный путь"_s};
    QTest::newRow("not a switch")
        << QByteArray("station = maybe\n") << ""
        << "" << false
        << QStringList{File + u", строка 1: «maybe» у ключа «station»: нужно true или false"_s};
    // No column holds this switch, so the row checks the fault alone.
    QTest::newRow("large print, not a switch")
        << QByteArray("large-print = big\n") << ""
        << "" << false
        << QStringList{File + u", строка 1: «big» у ключа «large-print»: нужно true или false"_s};
    // Taken as a comment it would cut a folder named "Tests #2" short without a word.
    QTest::newRow("a comment after a path, refused with its line")
        << QByteArray("# the lab's\nresults-dir = /srv/r   # the lab's share\n") << ""
        << "" << false
        << QStringList{File + u", строка 2: «/srv/r   # the lab's share» у ключа «results-dir»: "
                              "комментарий пишется отдельной строкой; если «#» — часть "
                              "значения, возьмите значение в кавычки"_s};
    // A tab before the sign counts like a space. The switch stays off although the value begins
    // with true.
    QTest::newRow("a comment after a switch, with ;")
        << QByteArray("station = true\t; always\n") << ""
        << "" << false
        << QStringList{File + u", строка 1: «true\t; always» у ключа «station»: комментарий "
                              "пишется отдельной строкой; если «;» — часть значения, возьмите "
                              "значение в кавычки"_s};
    QTest::newRow("another section: its keys are not ours")
        << QByteArray("[Other]\nresults-dir = /x\n[Tirvane]\nstation = 1\n") << u""_s << u""_s
        << true
        << QStringList{File + u", строка 1: неизвестный раздел «[Other]»: ключи пишутся в разделе "
                              "[Tirvane] или без раздела"_s};
    QTest::newRow("every fault, each with its line")
        << QByteArray("colour = red\nstation = 2\nresults-dir = /r\n") << "/r@3"
        << "" << false
        << QStringList{File + u", строка 1: неизвестный ключ «colour»"_s,
                       File + u", строка 2: «2» у ключа «station»: нужно true или false"_s};
}

void TestSettings::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, results);
    QFETCH(QString, statements);
    QFETCH(bool, station);
    QFETCH(QStringList, faults);

    const TSettings settings = TSettings::Parse(text, File);
    // Faults come first: if a row breaks, the messages usually tell more than a missing value.
    QCOMPARE(Told(settings), faults);
    QCOMPARE(Value(settings.ResultsDir()), results);
    QCOMPARE(Value(settings.Statements()), statements);
    QCOMPARE(settings.Station(), station);
}

void TestSettings::encodings_data()
{
    // An empty results column stands for bytes that must be refused as a whole.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("results");

    const QString text = QStringLiteral("results-dir = /srv/записи\r\n");
    QTest::newRow("UTF-8") << text.toUtf8() << "/srv/записи";
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << "/srv/записи";
    // WriteBom makes the encoder put the byte order mark before the text.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16 with its mark, as the installer writes it")
        << QByteArray(utf16.encode(text)) << "/srv/записи";
    // Not valid UTF-8: E7 opens a sequence of three bytes, and E0 can't continue it.
    QTest::newRow("Windows-1251, not UTF-8")
        << QByteArray("results-dir = /srv/\xE7\xE0\xEF\n") << "";
}

void TestSettings::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, results);

    const TSettings settings = TSettings::Parse(bytes, File);
    if (results.isEmpty()) {
        // The file is refused as a whole, so the message has no line number and no value is taken.
        QCOMPARE(Told(settings), QStringList{File + u": файл не в кодировке UTF-8"_s});
        QVERIFY(!settings.ResultsDir());
    } else {
        QCOMPARE(Told(settings), QStringList());
        QCOMPARE(settings.ResultsDir()->Text, results);
    }
}

// What is not a readable settings file is told, never waited on or taken for none.
void TestSettings::files()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // No file at all is an ordinary case: no fault and nothing set.
    const TSettings missing = TSettings::Read(dir.filePath(QStringLiteral("none.conf")));
    QVERIFY(Told(missing).isEmpty());
    QVERIFY(!missing.ResultsDir());

    const QString good = Written(dir.filePath(QStringLiteral("good.conf")), "station = true\n");
    QVERIFY(TSettings::Read(good).Station());

    QCOMPARE(Told(TSettings::Read(dir.path())),
             QStringList{dir.path() + QStringLiteral(": это папка, а нужен файл")});

    const QString fifo = dir.filePath(QStringLiteral("fifo.conf"));
    // A blocking open of a FIFO for reading waits until somebody opens it for writing. Nobody does
    // here, so a Read that simply opened the path would hang the test and not fail it.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(Told(TSettings::Read(fifo)),
             QStringList{fifo + QStringLiteral(": это не обычный файл, а канал или устройство: "
                                               "читать из него нельзя")});

    // A link to a file that has gone is a mistake to be told, not a file that is not there.
    const QString dangling = dir.filePath(QStringLiteral("dangling.conf"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.conf")), dangling));
    // Only the number of faults is checked, which leaves their wording free.
    QCOMPARE(Told(TSettings::Read(dangling)).size(), 1);

    const QString large =
        Written(dir.filePath(QStringLiteral("large.conf")), QByteArray(64 * 1024 + 1, '#'));
    QCOMPARE(Told(TSettings::Read(large)),
             QStringList{large + QStringLiteral(": файл больше 64 КБ: это не файл настроек")});

    // Root can read a file whatever its permissions, so for root this case would find no fault.
    if (geteuid() != 0) {
        const QString locked = Written(dir.filePath(QStringLiteral("locked.conf")), "");
        // An empty set takes away every permission. The file has no content, so the one fault
        // expected must come from failing to read it.
        QVERIFY(QFile::setPermissions(locked, {}));
        QCOMPARE(Told(TSettings::Read(locked)).size(), 1);
    }
}

// Station is on in both rows: an option replaces its own setting and leaves the others as they
// were.
void TestSettings::commandLineOverrides_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("results");
    QTest::addColumn<bool>("station");

    QTest::newRow("the settings alone") << QStringList{} << "/set" << true;
    QTest::newRow("the option over the setting")
        << QStringList{u"--results-dir"_s, u"/given"_s} << u"/given"_s << true;
}

void TestSettings::commandLineOverrides()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, results);
    QFETCH(bool, station);

    const TSettings settings = TSettings::Parse("results-dir = /set\nstation = true\n", File);
    // The first argument is the program's name, as in argv, so it goes before the options of the
    // row.
    arguments.prepend(QStringLiteral("tirvane"));
    // The folder /default is for when neither side names one; seeing it in a result would mean the
    // setting was lost.
    const TCommandLine commandLine(arguments, QStringLiteral("/default"), settings);
    QCOMPARE(commandLine.Action(), TAction::Run);
    QCOMPARE(commandLine.ResultsDir(), results);
    QCOMPARE(commandLine.Station(), station);
}

void TestSettings::readAloud_fromTheSettingOrTheOption_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TAction>("action");
    QTest::addColumn<bool>("readAloud");

    QTest::newRow("neither") << QByteArray() << QStringList{} << TAction::Run << false;
    QTest::newRow("the option") << QByteArray() << QStringList{u"--read-aloud"_s} << TAction::Run
                                << true;
    QTest::newRow("the setting") << QByteArray("read-aloud = true\n") << QStringList{}
                                 << TAction::Run << true;
    // The option can only turn reading on, so it wins over a setting that says off.
    QTest::newRow("the option over the setting off")
        << QByteArray("[Tirvane]\nread-aloud = off\n") << QStringList{u"--read-aloud"_s}
        << TAction::Run << true;
    QTest::newRow("set off") << QByteArray("read-aloud = FALSE\n") << QStringList{} << TAction::Run
                             << false;
    // The option alone would have been enough, but a fault in the settings still stops the
    // program.
    QTest::newRow("not a switch") << QByteArray("read-aloud = loud\n")
                                  << QStringList{u"--read-aloud"_s} << TAction::Misuse << false;
}

void TestSettings::readAloud_fromTheSettingOrTheOption()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, arguments);
    QFETCH(TAction, action);
    QFETCH(bool, readAloud);

    arguments.prepend(QStringLiteral("tirvane"));
    const TCommandLine commandLine(arguments, QStringLiteral("/default"),
                                   TSettings::Parse(text, File));
    QCOMPARE(commandLine.Action(), action);
    // With Misuse the readAloud column is not looked at; the refusal is compared instead. That
    // text belongs to the one bad row, so another such row would need its own message.
    if (action == TAction::Run) {
        QCOMPARE(commandLine.ReadAloud(), readAloud);
    } else {
        QCOMPARE(commandLine.Refusal(),
                 File + u", строка 1: «loud» у ключа «read-aloud»: нужно true или false"_s);
    }
}

void TestSettings::largePrint_fromTheOptionOrTheSetting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("largePrint");

    const QStringList option = {u"--large-print"_s};
    QTest::newRow("neither") << QByteArray() << QStringList{} << false;
    QTest::newRow("the option") << QByteArray() << option << true;
    QTest::newRow("the setting") << QByteArray("large-print = true\n") << QStringList{} << true;
    QTest::newRow("the setting off") << QByteArray("large-print = off\n") << QStringList{} << false;
    // As with reading aloud, the option turns the switch on over a setting that says off.
    QTest::newRow("the option over the setting off")
        << QByteArray("large-print = false\n") << option << true;
}

void TestSettings::largePrint_fromTheOptionOrTheSetting()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, arguments);
    QFETCH(bool, largePrint);

    const TSettings settings = TSettings::Parse(text, File);
    // All rows here are well formed; a fault would show up as Misuse below, and this says sooner
    // which one it was.
    QCOMPARE(Told(settings), QStringList());
    arguments.prepend(QStringLiteral("tirvane"));
    const TCommandLine commandLine(arguments, QStringLiteral("/default"), settings);
    QCOMPARE(commandLine.Action(), TAction::Run);
    QCOMPARE(commandLine.LargePrint(), largePrint);
}

// A bad setting stops the program as a bad option does, even when the option would replace it;
// the help and the version are still there to read.
void TestSettings::badSettingsAreMisuse()
{
    // The second key is misspelt on purpose, to give two faults of different kinds.
    const TSettings settings = TSettings::Parse("results-dir = here\nstatoin = true\n", File);
    const TCommandLine overridden({u"tirvane"_s, u"--results-dir"_s, u"/given"_s}, u"/default"_s,
                                  settings);
    QCOMPARE(overridden.Action(), TAction::Misuse);
    // Both faults are in the refusal, in the order of their lines, with a line break between them
    // and none at the end.
    QCOMPARE(overridden.Refusal(),
             File + u", строка 1: «here» у ключа «results-dir»: нужен полный путь\n"_s + File +
                 u", строка 2: неизвестный ключ «statoin»"_s);
    // The same faulty settings again: asking for help comes before the refusal.
    QCOMPARE(TCommandLine({u"tirvane"_s, u"--help"_s}, u"/default"_s, settings).Action(),
             TAction::ShowHelp);
}

void TestSettings::statementsFromSettings()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray statements;
    // A full set of 434, each with its number, so that the first one can be told from the built-in
    // text.
    for (int n = 1; n <= 434; ++n) {
        statements += QStringLiteral("Утверждение из настроек, номер %1.\n").arg(n).toUtf8();
    }
    const QString good = Written(dir.filePath(QStringLiteral("good.txt")), statements);
    const QString broken = Written(dir.filePath(QStringLiteral("broken.txt")), "Коротко.\n");

    const TSettings set = TSettings::Parse((u"\nstatements = "_s + good).toUtf8(), File);
    const TCommandLine fromSettings({u"tirvane"_s}, u"/default"_s, set);
    QCOMPARE(fromSettings.Action(), TAction::Run);
    QCOMPARE(fromSettings.Statements().at(0), "Утверждение из настроек, номер 1.");
    // The source is the file's name without its folder.
    QCOMPARE(fromSettings.StatementsSource(), QStringLiteral("good.txt"));

    const TSettings setBroken = TSettings::Parse((u"\nstatements = "_s + broken).toUtf8(), File);
    const TCommandLine refused({u"tirvane"_s}, u"/default"_s, setBroken);
    // Refuse and not Misuse: the setting itself is well formed, and it is the file it points to
    // that can't be used.
    QCOMPARE(refused.Action(), TAction::Refuse);
    // Only the beginning is compared: the path, and where it was set. The reason that follows is
    // left free.
    QVERIFY2(refused.Refusal().startsWith(u"Файл утверждений не принят: "_s + broken +
                                          u" (задан в "_s + File + u", строка 2)\n"_s),
             qPrintable(refused.Refusal()));

    // The option's file instead of the setting's, which is then not read at all.
    const TCommandLine overridden({u"tirvane"_s, u"--statements"_s, good}, u"/default"_s,
                                  setBroken);
    QCOMPARE(overridden.Action(), TAction::Run);
}

void TestSettings::scaleKeyFromSettings()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The path comes from a macro that must be a string literal, as QStringLiteral accepts nothing
    // else.
    const QString demo = QStringLiteral(TIRVANE_DEMO_SCALES);
    const QString broken = Written(dir.filePath(QStringLiteral("broken-key.txt")), "?\n");

    const TSettings set = TSettings::Parse((u"scales = "_s + demo).toUtf8(), File);
    QCOMPARE(Value(set.Scales()), demo + u"@1"_s);
    const TCommandLine fromSettings({u"tirvane"_s}, u"/default"_s, set);
    QCOMPARE(fromSettings.Action(), TAction::Run);
    QVERIFY(fromSettings.ScaleKey());

    const TSettings setBroken = TSettings::Parse((u"#\nscales = "_s + broken).toUtf8(), File);
    const TCommandLine refused({u"tirvane"_s}, u"/default"_s, setBroken);
    QCOMPARE(refused.Action(), TAction::Refuse);
    QVERIFY2(refused.Refusal().startsWith(u"Ключ шкал не принят: "_s + broken + u" (задан в "_s +
                                          File + u", строка 2)\n"_s),
             qPrintable(refused.Refusal()));

    // The setting still names the broken key, so running with a key shows that the option's file
    // was used in its place.
    const TCommandLine overridden({u"tirvane"_s, u"--scales"_s, demo}, u"/default"_s, setBroken);
    QCOMPARE(overridden.Action(), TAction::Run);
    QVERIFY(overridden.ScaleKey());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
