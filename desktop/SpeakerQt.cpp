#include "Speaker.h"
#include "SpeechSynth.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace {

using TSpeech = std::shared_ptr<const SpeechSynth::TSpeech>;

// Texts kept synthesized: the one said, the one prepared, and a few before them.
constexpr std::size_t KeptSpeeches = 8;

// Sources kept after their sink stopped: a stopped sink may still read once from the source it
// had, whatever the order in which both go.
constexpr std::size_t KeptSources = 4;

// Plays one speech from memory, and notes when the device first took samples from it.
class TSpeechSource : public QIODevice
{
public:
    TSpeechSource(TSpeech speech, std::function<void()> firstRead)
        : Speech(std::move(speech)), FirstRead(std::move(firstRead))
    {
        open(QIODevice::ReadOnly);
    }

    qint64 bytesAvailable() const override { return Bytes() - pos() + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return Bytes(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, Bytes() - pos());
        if (count <= 0) {
            return 0;
        }
        std::memcpy(data, reinterpret_cast<const char *>(Speech->Samples.data()) + pos(),
                    static_cast<std::size_t>(count));
        if (FirstRead) {
            std::exchange(FirstRead, nullptr)();
        }
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 Bytes() const
    {
        return static_cast<qint64>(Speech->Samples.size()) * qint64(sizeof(std::int16_t));
    }

    TSpeech Speech;
    std::function<void()> FirstRead;
};

// The audio device's side, on a thread of its own: opening a stream waits for the sound server,
// which must hold up neither the screen nor the keys.
class TPlayback : public QObject
{
public:
    // Stops what plays and plays speech; heard and failed are called on this thread.
    void Play(const TSpeech &speech, const std::function<void(double seconds)> &heard,
              const std::function<void(const QString &why)> &failed)
    {
        Stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            failed(QStringLiteral("нет устройства для звука"));
            return;
        }
        QAudioFormat format;
        format.setSampleRate(speech->SampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        Sink = std::make_unique<QAudioSink>(device, format);
        const double seconds = speech->Seconds();
        Sources.push_back(
            std::make_unique<TSpeechSource>(speech, [heard, seconds] { heard(seconds); }));
        while (Sources.size() > KeptSources) {
            Sources.pop_front();
        }
        QAudioSink *sink = Sink.get();
        connect(sink, &QAudioSink::stateChanged, this, [sink, failed](QAudio::State state) {
            if (state == QAudio::StoppedState && sink->error() != QAudio::NoError) {
                failed(QStringLiteral("звуковое устройство отказало (ошибка %1)")
                           .arg(static_cast<int>(sink->error())));
            }
        });
        Sink->start(Sources.back().get());
    }

    void Stop()
    {
        if (Sink) {
            // Its state change is no failure.
            Sink->disconnect(this);
            Sink->stop();
        }
        Sink.reset();
    }

    // Before the thread ends.
    void Close()
    {
        Stop();
        Sources.clear();
    }

private:
    std::deque<std::unique_ptr<TSpeechSource>> Sources;
    std::unique_ptr<QAudioSink> Sink;
};

class TQtSpeaker : public QObject, public TSpeaker
{
public:
    TQtSpeaker()
    {
        Synthesizer.setObjectName(QStringLiteral("Speech synthesis"));
        SynthesisWorker.moveToThread(&Synthesizer);
        Synthesizer.start();
        Audio.setObjectName(QStringLiteral("Speech playback"));
        Player.moveToThread(&Audio);
        Audio.start();
        // The voice loaded now, before the first text is wanted.
        Synthesize(QString());
    }

    ~TQtSpeaker() override
    {
        QMetaObject::invokeMethod(
            &Player, [this] { Player.Stop(); }, Qt::BlockingQueuedConnection);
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
        QMetaObject::invokeMethod(&Player, [this] { Player.Stop(); });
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
        const auto heard = [this, key](double seconds) {
            const auto at = std::chrono::steady_clock::now();
            QMetaObject::invokeMethod(this, [this, key, at, seconds] {
                if (Spoken) {
                    Spoken({key, at, seconds});
                }
            });
        };
        const auto failed = [this, key](const QString &why) {
            QMetaObject::invokeMethod(this, [this, key, why] { Tell(key, why); });
        };
        QMetaObject::invokeMethod(
            &Player, [this, speech, heard, failed] { Player.Play(speech, heard, failed); });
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
    TPlayback Player;
    // By text; empty while on the synthesis thread.
    std::map<QString, TSpeech> Speeches;
    std::deque<QString> Order;
    std::optional<TWaiting> Waiting;
};

} // namespace

extern "C" Q_DECL_EXPORT TSpeaker *TirvaneMakeSpeaker()
{
    return new TQtSpeaker;
}
