/*
 * Passes speech requests on to a speaker and carries its reports back, converting between
 * std::string and QString on the way.
 */
#include "ReadAloud.h"

#include "Speaker.h"

TReadAloud::TReadAloud(std::unique_ptr<TSpeaker> speaker, QString whyNone)
    : Speaker(std::move(speaker)), WhyNone(std::move(whyNone))
{
    if (!Speaker) {
        return;
    }
    Speaker->Spoken = [this](const TSpeaker::TSpoken &spoken) {
        TellSpoken(spoken.Key, spoken.FirstSample, spoken.Seconds);
    };
    Speaker->Failed = [this](int key, const QString &why) { TellFailed(key, why.toStdString()); };
}

// Defaulted here, where Speaker.h makes TSpeaker complete: the unique_ptr needs that to delete it.
TReadAloud::~TReadAloud() = default;

void TReadAloud::Say(int key, const std::string &text)
{
    if (Speaker) {
        Speaker->Say(key, QString::fromStdString(text));
    } else {
        // Told from within Say itself.
        TellFailed(key, WhyNone.toStdString());
    }
}

void TReadAloud::Prepare(const std::string &text)
{
    if (Speaker) {
        Speaker->Prepare(QString::fromStdString(text));
    }
}

void TReadAloud::Silence()
{
    if (Speaker) {
        Speaker->Silence();
    }
}
