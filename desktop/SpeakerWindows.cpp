#include "SpeakerWindows.h"

#include "SpeechOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <windows.h>
// After <windows.h>.
#include <mmsystem.h>

namespace {

QString WaveOutError(MMRESULT result)
{
    wchar_t text[MAXERRORLENGTH] = {};
    if (waveOutGetErrorTextW(result, text, MAXERRORLENGTH) != MMSYSERR_NOERROR) {
        return QStringLiteral("ошибка %1").arg(result);
    }
    return QString::fromWCharArray(text);
}

// One speech at a time, the whole of it in one buffer handed to the device. Nothing here waits
// for it to be played: the device is let go when the next one is played, or at the end.
class TWaveOutSpeechOutput : public TSpeechOutput
{
public:
    ~TWaveOutSpeechOutput() override { Stop(); }

    void Play(const TSpeech &speech, std::function<void()> started,
              std::function<void(const QString &why)> failed) override
    {
        Stop();
        if (speech->Samples.empty()) {
            return;
        }
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = static_cast<DWORD>(speech->SampleRate);
        format.wBitsPerSample = 16;
        format.nBlockAlign = sizeof(std::int16_t);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        const MMRESULT opened = waveOutOpen(&Device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
        if (opened != MMSYSERR_NOERROR) {
            Device = nullptr;
            failed(opened == MMSYSERR_NODRIVER || opened == MMSYSERR_BADDEVICEID
                       ? QStringLiteral("нет устройства для звука")
                       : QStringLiteral("звуковое устройство не открылось: %1")
                             .arg(WaveOutError(opened)));
            return;
        }
        Playing = speech;
        Header = {};
        // waveOut only reads the buffer.
        Header.lpData = const_cast<LPSTR>(reinterpret_cast<const char *>(Playing->Samples.data()));
        Header.dwBufferLength = static_cast<DWORD>(Playing->Samples.size() * sizeof(std::int16_t));
        MMRESULT written = waveOutPrepareHeader(Device, &Header, sizeof(Header));
        Prepared = written == MMSYSERR_NOERROR;
        if (Prepared) {
            written = waveOutWrite(Device, &Header, sizeof(Header));
        }
        if (written != MMSYSERR_NOERROR) {
            Stop();
            failed(QStringLiteral("звуковое устройство отказало: %1").arg(WaveOutError(written)));
            return;
        }
        started();
    }

    void Stop() override
    {
        if (!Device) {
            return;
        }
        // Returns the buffer to us, played or not.
        waveOutReset(Device);
        if (Prepared) {
            waveOutUnprepareHeader(Device, &Header, sizeof(Header));
        }
        waveOutClose(Device);
        Device = nullptr;
        Prepared = false;
        Playing.reset();
    }

private:
    HWAVEOUT Device = nullptr;
    WAVEHDR Header = {};
    bool Prepared = false;
    // What the buffer points into, kept while the device has it.
    TSpeech Playing;
};

// The program's folder as the C runtime's file functions take it, in the system's ANSI code
// page: the short form of a path that the code page cannot write, empty if it has none.
QByteArray AnsiPath(const QString &folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    if (QByteArray ansi = native.toLocal8Bit(); QString::fromLocal8Bit(ansi) == native) {
        return ansi;
    }
    std::wstring wide = native.toStdWString();
    std::wstring shortPath(MAX_PATH, L'\0');
    const DWORD length = GetShortPathNameW(wide.c_str(), shortPath.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    shortPath.resize(length);
    const QString shortened = QString::fromStdWString(shortPath);
    const QByteArray ansi = shortened.toLocal8Bit();
    return QString::fromLocal8Bit(ansi) == shortened ? ansi : QByteArray();
}

} // namespace

TOutcome<std::unique_ptr<TSpeaker>> MakeWaveOutSpeaker()
{
    const QString folder = QCoreApplication::applicationDirPath();
    // The engine fails on a missing dictionary only once it is needed, not always gracefully.
    for (const char *file :
         {"phontab", "phonindex", "phondata", "intonations", "ru_dict", "en_dict", "lang/zle/ru"}) {
        const QString path = folder + QStringLiteral("/espeak-ng-data/") + QLatin1String(file);
        if (!QFileInfo(path).isFile()) {
            return TFailure{
                QStringLiteral("нет данных голоса: %1").arg(QDir::toNativeSeparators(path)), 0, 0,
                path};
        }
    }
    const QByteArray ansi = AnsiPath(folder);
    if (ansi.isEmpty()) {
        return TFailure{QStringLiteral("путь к программе (%1) не записать в кодировке системы, "
                                       "которой espeak-ng читает свои данные: переложите "
                                       "программу в папку с латинским именем")
                            .arg(QDir::toNativeSeparators(folder)),
                        0, 0, folder};
    }
    SpeechSynth::UseDataFolder(ansi.toStdString());
    return MakeThreadedSpeaker(std::make_unique<TWaveOutSpeechOutput>());
}
