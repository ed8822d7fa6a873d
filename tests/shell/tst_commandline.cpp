/*
 * Checks what TCommandLine makes of its arguments: an action, a refusal text and the values of the
 * options. The object is built once from the argument list, the default results folder and, for
 * the database, parsed settings; the tests then only ask it questions. Four pairs of data table
 * and test cover the general options, the statements file, the record to resume and the database
 * string. Misuse is expected for a badly formed command line, Refuse for a statements file whose
 * content is not accepted.
 */
#include "CommandLine.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using TAction = TCommandLine::TAction;

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void statementsFile_data();
    void statementsFile();
    void resume_data();
    void resume();
    void database_data();
    void database();
};

void TestCommandLine::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TAction>("action");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("station");

    const QString none;
    QTest::newRow("none") << QStringList{} << TAction::Run << "/default" << none << false;
    // The results column of rows that do not run is filler: options() compares the folder only
    // when the action is Run.
    QTest::newRow("help") << QStringList{u"--help"_s} << TAction::ShowHelp << u"/default"_s << none
                          << false;
    QTest::newRow("short help") << QStringList{u"-h"_s} << TAction::ShowHelp << u"/default"_s
                                << none << false;
    // As GNU tools do, the first of --help and --version wins over what follows.
    QTest::newRow("version first") << QStringList{u"--version"_s, u"--bogus"_s}
                                   << TAction::ShowVersion << u"/default"_s << none << false;
    QTest::newRow("results, separate")
        << QStringList{u"--results-dir"_s, u"/r"_s} << TAction::Run << u"/r"_s << none << false;
    // Only the first equals sign separates the option from its value, so the folder is /r=s.
    QTest::newRow("results, joined")
        << QStringList{u"--results-dir=/r=s"_s} << TAction::Run << u"/r=s"_s << none << false;
    QTest::newRow("the last results wins")
        << QStringList{u"--results-dir"_s, u"/a"_s, u"--results-dir"_s, u"/b"_s} << TAction::Run
        << u"/b"_s << none << false;
    // The argument after an option that takes a value is that value, whatever it looks like, so no
    // help is shown here.
    QTest::newRow("a folder that looks like an option")
        << QStringList{u"--results-dir"_s, u"--help"_s} << TAction::Run << u"--help"_s << none
        << false;
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << TAction::Misuse << u"/default"_s
                                    << u"неизвестный параметр «--bogus»"_s << false;
    // Options must be written in full: --results is not completed to --results-dir, as GNU
    // getopt_long would do.
    QTest::newRow("a prefix is not the option")
        << QStringList{u"--results"_s, u"/r"_s} << TAction::Misuse << u"/default"_s
        << u"неизвестный параметр «--results»"_s << false;
    QTest::newRow("stray argument")
        << QStringList{u"--results-dir"_s, u"/r"_s, u"stray"_s} << TAction::Misuse << u"/r"_s
        << u"лишний аргумент «stray»"_s << false;
    // The double dash ends the options; what follows is a plain argument, and the program takes
    // none.
    QTest::newRow("after --, an option is a stray argument")
        << QStringList{u"--"_s, u"--help"_s} << TAction::Misuse << u"/default"_s
        << u"лишний аргумент «--help»"_s << false;
    // The option --station takes no value, so the argument after it is still read as an option.
    QTest::newRow("station") << QStringList{u"--station"_s, u"--results-dir"_s, u"/r"_s}
                             << TAction::Run << u"/r"_s << none << true;
    QTest::newRow("missing value")
        << QStringList{u"--statements"_s} << TAction::Misuse << u"/default"_s
        << u"после --statements нужно значение"_s << false;
    // A value that is present but empty has its own message, distinct from that for a missing
    // value. Otherwise an empty name could pass as a folder.
    QTest::newRow("empty folder") << QStringList{u"--results-dir="_s} << TAction::Misuse << u""_s
                                  << u"пустое имя папки после --results-dir"_s << false;
}

void TestCommandLine::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(TAction, action);
    QFETCH(QString, results);
    QFETCH(QString, refusal);
    QFETCH(bool, station);

    // The first element is the program's name, as in argv, and is not read as an argument; without
    // it the first option of the row would be lost.
    arguments.prepend(QStringLiteral("tirvane"));
    const TCommandLine commandLine(arguments, QStringLiteral("/default"));
    QCOMPARE(commandLine.Action(), action);
    // Compared for each row, so running, help and version must also leave the refusal empty.
    QCOMPARE(commandLine.Refusal(), refusal);
    if (action == TAction::Run) {
        QCOMPARE(commandLine.ResultsDir(), results);
        QCOMPARE(commandLine.Station(), station);
    }
}

void TestCommandLine::statementsFile_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("joined");
    QTest::addColumn<TAction>("action");

    // The number of lines must be 434; one fewer is enough to have the file refused.
    QTest::newRow("valid") << 434 << false << TAction::Run;
    QTest::newRow("valid, joined") << 434 << true << TAction::Run;
    QTest::newRow("a line short") << 433 << false << TAction::Refuse;
}

void TestCommandLine::statementsFile()
{
    QFETCH(int, lines);
    QFETCH(bool, joined);
    QFETCH(TAction, action);

    // The folder and the file in it are removed when this object goes out of scope, after the last
    // check.
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("statements.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int n = 1; n <= lines; ++n) {
        // The number in the text makes the lines differ, so the check of the last statement also
        // shows that the order was kept.
        file.write(QStringLiteral("Проверочное утверждение номер %1.\n").arg(n).toUtf8());
    }
    // QFile buffers what it writes. Closing it puts the last lines on disk before TCommandLine
    // reads the file; otherwise a valid file could look cut short.
    file.close();

    const QStringList arguments = joined ? QStringList{u"tirvane"_s, u"--statements="_s + path}
                                         : QStringList{u"tirvane"_s, u"--statements"_s, path};
    const TCommandLine commandLine(arguments, QStringLiteral("/default"));
    QCOMPARE(commandLine.Action(), action);
    if (action == TAction::Run) {
        QCOMPARE(commandLine.Statements().size(), std::size_t{434});
        // Index 433 is the last of 434 statements, and its text comes without the line break.
        QCOMPARE(commandLine.Statements().at(433), "Проверочное утверждение номер 434.");
    } else {
        QVERIFY(commandLine.Refusal().startsWith(QStringLiteral("Файл утверждений не принят: ")));
        // The message names the file, so the user can tell which one was not accepted.
        QVERIFY(commandLine.Refusal().contains(path));
    }
}

void TestCommandLine::resume_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("none") << QStringList{} << QString() << QString();
    QTest::newRow("separate") << QStringList{u"--resume"_s, u"/r/a.csv.partial"_s}
                              << u"/r/a.csv.partial"_s << QString();
    // The record to resume may lie outside the results folder: neither path is changed by the
    // other.
    QTest::newRow("joined, with the results folder")
        << QStringList{u"--results-dir"_s, u"/r"_s, u"--resume=/s/b.csv.partial"_s}
        << u"/s/b.csv.partial"_s << QString();
    QTest::newRow("missing value")
        << QStringList{u"--resume"_s} << QString() << u"после --resume нужно значение"_s;
    QTest::newRow("empty") << QStringList{u"--resume="_s} << QString()
                           << u"пустое имя файла после --resume"_s;
}

void TestCommandLine::resume()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, record);
    QFETCH(QString, refusal);
    arguments.prepend(QStringLiteral("tirvane"));
    const TCommandLine commandLine(arguments, QStringLiteral("/default"));
    // Every refusal in this table is about the form of the command line, so the expected action
    // follows from whether a refusal is expected.
    QCOMPARE(commandLine.Action(), refusal.isEmpty() ? TAction::Run : TAction::Misuse);
    QCOMPARE(commandLine.Refusal(), refusal);
    // After a refusal the path is empty, so there is no record that could be resumed by mistake.
    QCOMPARE(commandLine.ResumePath(), record);
}

void TestCommandLine::database_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("refused");

    const QString service = QStringLiteral("service=tirvane");
    QTest::newRow("none") << QStringList{} << QByteArray() << QString() << QString();
    QTest::newRow("a service") << QStringList{QStringLiteral("--database"), service} << QByteArray()
                               << service << QString();
    // The value is everything after the first equals sign with the spaces around it dropped; the
    // equals signs inside the connection string belong to it.
    QTest::newRow("from the settings")
        << QStringList{} << QByteArray("database = host=db dbname=tirvane\n")
        << QStringLiteral("host=db dbname=tirvane") << QString();
    // The setting is ignored as a whole, not merged: host=db does not appear in the result.
    QTest::newRow("the command line wins")
        << QStringList{QStringLiteral("--database=") + service}
        << QByteArray("database = host=db\n") << service << QString();
    // In the refused rows the last column is a fragment of the message, beginning with where the
    // string came from.
    QTest::newRow("a password") << QStringList{QStringLiteral("--database"),
                                               QStringLiteral("host=db password=secret")}
                                << QByteArray() << QString()
                                << QStringLiteral("--database: в строке");
    // In a URI the password stands between the colon and the at sign, with no password keyword, so
    // a search for that word would not find it.
    QTest::newRow("a password in a URI")
        << QStringList{QStringLiteral("--database"),
                       QStringLiteral("postgresql://u:secret@db/tirvane")}
        << QByteArray() << QString() << QStringLiteral("--database: в строке");
    QTest::newRow("a password in the settings, told with its line")
        << QStringList{} << QByteArray("[Tirvane]\ndatabase = host=db password=secret\n")
        << QString() << QStringLiteral("tirvane.conf, строка 2: в строке");
    // The quote is never closed, so the string cannot be split into keywords and values.
    QTest::newRow("what libpq cannot read")
        << QStringList{QStringLiteral("--database"), QStringLiteral("host='db")} << QByteArray()
        << QString() << QStringLiteral("--database: строка подключения к базе данных не разобрана");
}

void TestCommandLine::database()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, settings);
    QFETCH(QString, database);
    QFETCH(QString, refused);

    arguments.prepend(QStringLiteral("tirvane"));
    // The settings come from the bytes of the row, and the path names their source: the expected
    // refusal speaks of tirvane.conf.
    const TCommandLine commandLine(
        arguments, QStringLiteral("/default"),
        TSettings::Parse(settings, QStringLiteral("/etc/tirvane/tirvane.conf")));
    if (refused.isEmpty()) {
        QCOMPARE(commandLine.Action(), TAction::Run);
        QCOMPARE(commandLine.Database(), database);
    } else {
        // A bad string in the settings gives the same action as one on the command line.
        QCOMPARE(commandLine.Action(), TAction::Misuse);
        QVERIFY2(commandLine.Refusal().contains(refused), qPrintable(commandLine.Refusal()));
        // The value is never repeated: it holds the password.
        QVERIFY(!commandLine.Refusal().contains(QStringLiteral("secret")));
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
