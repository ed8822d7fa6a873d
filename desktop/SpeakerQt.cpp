/*
 * Plays synthesized speech held in memory: a QAudioSink pulls 16-bit mono samples from a read-only
 * device wrapped around them. Each Play stops the former sink, then makes a new source and sink.
 * The source tells of the first pull through started, the sink's state change tells of an error
 * through failed. The entry point wraps this output in a threaded speaker.
 */
#include "SpeechOutput.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <cstring>
#include <deque>

namespace {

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
    // Random access makes QIODevice keep pos(), which readData counts from; for a sequential
    // device it stays 0.
    bool isSequential() const override { return false; }
    qint64 size() const override { return Bytes(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // With 1000 samples, 2000 bytes, a request for 4096 at position 1500 gets 500; at position
        // 2000 it gets 0.
        const qint64 count = std::min(maxSize, Bytes() - pos());
        if (count <= 0) {
            return 0;
        }
        std::memcpy(data, reinterpret_cast<const char *>(Speech->Samples.data()) + pos(),
                    static_cast<std::size_t>(count));
        if (FirstRead) {
            // Emptied before it is called, so that later reads do not report another start.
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

// Through Qt Multimedia, to the desktop's sound server.
class TQtSpeechOutput : public TSpeechOutput
{
public:
    void Play(const TSpeech &speech, std::function<void()> started,
              std::function<void(const QString &why)> failed) override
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
        Sources.push_back(std::make_unique<TSpeechSource>(speech, std::move(started)));
        // The fifth Play drops the first speech's source, whose sink was already stopped by the
        // second.
        while (Sources.size() > KeptSources) {
            Sources.pop_front();
        }
        QAudioSink *sink = Sink.get();
        // The sink is the connection's context too, so the lambda goes with it and its raw pointer
        // does not outlive it. Connected before start, so that a failure while starting is also
        // told.
        QObject::connect(sink, &QAudioSink::stateChanged, sink,
                         [sink, failed = std::move(failed)](QAudio::State state) {
                             if (state == QAudio::StoppedState &&
                                 sink->error() != QAudio::NoError) {
                                 failed(QStringLiteral("звуковое устройство отказало (ошибка %1)")
                                            .arg(static_cast<int>(sink->error())));
                             }
                         });
        Sink->start(Sources.back().get());
    }

    void Stop() override
    {
        if (Sink) {
            // Its state change is no failure.
            Sink->disconnect();
            Sink->stop();
        }
        Sink.reset();
    }

    ~TQtSpeechOutput() override
    {
        // The sink goes before the sources it reads from.
        Stop();
        Sources.clear();
    }

private:
    std::deque<std::unique_ptr<TSpeechSource>> Sources;
    std::unique_ptr<QAudioSink> Sink;
};

} // namespace

extern "C" Q_DECL_EXPORT TSpeaker *TirvaneMakeSpeaker()
{
    return MakeThreadedSpeaker(std::make_unique<TQtSpeechOutput>()).release();
}
