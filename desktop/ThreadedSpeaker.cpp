#include "SpeechOutput.h"

#include <QThread>
#include <deque>
#include <map>
#include <optional>

namespace {

// Texts kept synthesized: the one said, the one prepared, and a few before them.
constexpr std::size_t KeptSpeeches = 8;

class TThreadedSpeaker : public QObject, public TSpeaker
{
public:
    explicit TThreadedSpeaker(std::unique_ptr<TSpeechOutput> output) : Output(std::move(output))
    {
        Synthesizer.setObjectName(QStringLiteral("Speech synthesis"));
        SynthesisWorker.moveToThread(&Synthesizer);
        Synthesizer.start();
        Audio.setObjectName(QStringLiteral("Speech playback"));
        AudioWorker.moveToThread(&Audio);
        Audio.start();
        // The voice loaded now, before the first text is wanted.
        Synthesize(QString());
    }

    ~TThreadedSpeaker() override
    {
        // The device is let go on the thread that holds it.
        QMetaObject::invokeMethod(
            &AudioWorker, [this] { Output.reset(); }, Qt::BlockingQueuedConnection);
        Audio.quit();
        Audio.wait();
        Synthesizer.quit();
        Synthesizer.wait();
    }

    void Prepare(const QString &text) override
    {
        if (!Speeches.count(text)) {
            Synthesize(text);
        }
    }

    void Say(int key, const QString &text) override
    {
        Silence();
        const auto ready = Speeches.find(text);
        if (ready != Speeches.end() && ready->second) {
            Play(key, ready->second);
            return;
        }
        Waiting = {key, text};
        Prepare(text);
    }

    void Silence() override
    {
        Waiting.reset();
        QMetaObject::invokeMethod(&AudioWorker, [this] { Output->Stop(); });
    }

private:
    struct TWaiting
    {
        int Key = 0;
        QString Text;
    };

    // Runs on the synthesis thread; the speech comes back here, in the order asked for.
    void Synthesize(const QString &text)
    {
        Speeches.emplace(text, nullptr);
        Order.push_back(text);
        QMetaObject::invokeMethod(&SynthesisWorker, [this, text] {
            auto speech = std::make_shared<const SpeechSynth::TSpeech>(
                SpeechSynth::Synthesize(text.toStdString()));
            QMetaObject::invokeMethod(this, [this, text, speech] { Synthesized(text, speech); });
        });
    }

    void Synthesized(const QString &text, const TSpeech &speech)
    {
        const auto asked = Speeches.find(text);
        if (asked == Speeches.end()) {
            return; // no longer wanted
        }
        asked->second = speech;
        while (Order.size() > KeptSpeeches) {
            if (!Waiting || Order.front() != Waiting->Text) {
                Speeches.erase(Order.front());
            }
            Order.pop_front();
        }
        if (!Waiting || Waiting->Text != text) {
            return;
        }
        const int key = std::exchange(Waiting, std::nullopt)->Key;
        Play(key, speech);
    }

    void Play(int key, const TSpeech &speech)
    {
        if (!speech->Error.empty()) {
            Tell(key, QString::fromStdString(speech->Error));
            return;
        }
        // The moment of the first sample is taken where it happens; what was heard or not is
        // told back here.
        const double seconds = speech->Seconds();
        auto started = [this, key, seconds] {
            const auto at = std::chrono::steady_clock::now();
            QMetaObject::invokeMethod(this, [this, key, at, seconds] {
                if (Spoken) {
                    Spoken({key, at, seconds});
                }
            });
        };
        auto failed = [this, key](const QString &why) {
            QMetaObject::invokeMethod(this, [this, key, why] { Tell(key, why); });
        };
        QMetaObject::invokeMethod(&AudioWorker, [this, speech, started, failed] {
            Output->Play(speech, started, failed);
        });
    }

    void Tell(int key, const QString &why)
    {
        if (Failed) {
            Failed(key, why);
        }
    }

    QThread Synthesizer;
    QObject SynthesisWorker;
    QThread Audio;
    QObject AudioWorker;
    std::unique_ptr<TSpeechOutput> Output;
    // By text; empty while on the synthesis thread.
    std::map<QString, TSpeech> Speeches;
    std::deque<QString> Order;
    std::optional<TWaiting> Waiting;
};

} // namespace

std::unique_ptr<TSpeaker> MakeThreadedSpeaker(std::unique_ptr<TSpeechOutput> output)
{
    return std::make_unique<TThreadedSpeaker>(std::move(output));
}
