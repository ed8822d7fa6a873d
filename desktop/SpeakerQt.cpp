#include "Speaker.h"
#include "SpeechSynth.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace {

using TSpeech = std::shared_ptr<const SpeechSynth::TSpeech>;

// Texts kept synthesized: the one said, the one prepared, and a few before them.
constexpr std::size_t KeptSpeeches = 8;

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
        return static_cast<qint64>(Speech->Samples.size() * sizeof(std::int16_t));
    }

    TSpeech Speech;
    std::function<void()> FirstRead;
};

class TQtSpeaker : public QObject, public TSpeaker
{
public:
    TQtSpeaker()
    {
        Worker.moveToThread(&Synthesizer);
        Synthesizer.setObjectName(QStringLiteral("Speech synthesis"));
        Synthesizer.start();
        // The voice loaded now, before the first text is wanted.
        Synthesize(QString());
    }

    ~TQtSpeaker() override
    {
        Silence();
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
        if (Sink) {
            // Its state change is no failure.
            Sink->disconnect(this);
            Sink->stop();
        }
        Sink.reset();
        Source.reset();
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
        QMetaObject::invokeMethod(&Worker, [this, text] {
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
            Fail(key, QString::fromStdString(speech->Error));
            return;
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            Fail(key, QStringLiteral("нет устройства для звука"));
            return;
        }
        QAudioFormat format;
        format.setSampleRate(speech->SampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        Sink = std::make_unique<QAudioSink>(device, format);
        const double seconds = speech->Seconds();
        Source = std::make_unique<TSpeechSource>(speech, [this, key, seconds] {
            if (Spoken) {
                Spoken({key, std::chrono::steady_clock::now(), seconds});
            }
        });
        connect(Sink.get(), &QAudioSink::stateChanged, this, [this, key](QAudio::State state) {
            if (state == QAudio::StoppedState && Sink->error() != QAudio::NoError) {
                Fail(key,
                     QStringLiteral("звуковое устройство отказало (ошибка %1)").arg(Sink->error()));
            }
        });
        Sink->start(Source.get());
    }

    void Fail(int key, const QString &why)
    {
        if (Failed) {
            Failed(key, why);
        }
    }

    QThread Synthesizer;
    QObject Worker;
    // By text; empty while on the synthesis thread.
    std::map<QString, TSpeech> Speeches;
    std::deque<QString> Order;
    std::optional<TWaiting> Waiting;
    std::unique_ptr<QAudioSink> Sink;
    std::unique_ptr<TSpeechSource> Source;
};

} // namespace

extern "C" Q_DECL_EXPORT TSpeaker *TirvaneMakeSpeaker()
{
    return new TQtSpeaker;
}
