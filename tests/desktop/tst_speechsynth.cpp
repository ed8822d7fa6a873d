#include "Resource.h"
#include "SpeechSynth.h"

#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <cmath>

// What a listener would hear: the engine's Russian voice, into memory.
class TestSpeechSynth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void synthesize_aStatement_isSpeechOfAPlausibleLength_data();
    void synthesize_aStatement_isSpeechOfAPlausibleLength();
    void synthesize_longerText_lastsLonger();
    void synthesize_nothing_isSilenceWithoutFault();
};

namespace {

double Rms(const std::vector<std::int16_t> &samples)
{
    double sum = 0;
    for (const std::int16_t s : samples) {
        sum += double(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

// Characters the text holds, not bytes.
int Letters(const std::string &text)
{
    return int(QString::fromStdString(text).size());
}

} // namespace

// The voice's data beside the test, where the Windows build puts it as beside the program;
// elsewhere the system's.
void TestSpeechSynth::initTestCase()
{
    const QString beside = QCoreApplication::applicationDirPath();
    if (QFileInfo(beside + QStringLiteral("/espeak-ng-data")).isDir()) {
        SpeechSynth::UseDataFolder(beside.toLocal8Bit().toStdString());
    }
}

void TestSpeechSynth::synthesize_aStatement_isSpeechOfAPlausibleLength_data()
{
    QTest::addColumn<std::string>("text");
    QTest::newRow("the first statement") << Resource::Statement(1);
    QTest::newRow("the longest statement") << *std::max_element(
        Resource::Statements().begin(), Resource::Statements().end(),
        [](const std::string &a, const std::string &b) { return Letters(a) < Letters(b); });
    QTest::newRow("the sample, over three lines") << Resource::SampleStatement();
    // Its "Enter" and "F2" are read in the English voice, whose dictionary must be there too.
    QTest::newRow("the instruction, with words in Latin letters")
        << Resource::ReadAloudInstruction();
}

void TestSpeechSynth::synthesize_aStatement_isSpeechOfAPlausibleLength()
{
    QFETCH(std::string, text);
    const SpeechSynth::TSpeech speech = SpeechSynth::Synthesize(text);
    QVERIFY2(speech.Error.empty(), speech.Error.c_str());
    QVERIFY(speech.SampleRate >= 8000);
    // Speech is loud on the whole, not a click in silence.
    QVERIFY2(Rms(speech.Samples) > 300, qPrintable(QString::number(Rms(speech.Samples))));
    // Read aloud, Russian takes some 10 to 25 characters a second.
    const double letters = Letters(text);
    QVERIFY2(
        speech.Seconds() > letters / 25 && speech.Seconds() < letters / 8,
        qPrintable(QStringLiteral("%1 s for %2 characters").arg(speech.Seconds()).arg(letters)));
}

void TestSpeechSynth::synthesize_longerText_lastsLonger()
{
    const std::string one = Resource::Statement(2);
    const double once = SpeechSynth::Synthesize(one).Seconds();
    const double twice = SpeechSynth::Synthesize(one + " " + one).Seconds();
    QVERIFY2(twice > 1.7 * once && twice < 2.3 * once,
             qPrintable(QStringLiteral("%1 s, then %2 s").arg(once).arg(twice)));
}

void TestSpeechSynth::synthesize_nothing_isSilenceWithoutFault()
{
    const SpeechSynth::TSpeech speech = SpeechSynth::Synthesize({});
    QVERIFY(speech.Error.empty());
    QVERIFY(speech.Seconds() < 0.5);
}

QTEST_GUILESS_MAIN(TestSpeechSynth)
#include "tst_speechsynth.moc"
