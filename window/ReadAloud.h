#pragma once

#include "Voice.h"

#include <QString>
#include <memory>

class TSpeaker;

// The examination's voice over the desktop's speaker. Without a speaker every request fails
// with the reason there is none, so that the examination goes on silently and tells the operator.
class TReadAloud : public TVoice
{
public:
    TReadAloud(std::unique_ptr<TSpeaker> speaker, QString whyNone);
    ~TReadAloud() override;

    void Say(int key, const std::string &text) override;
    void Prepare(const std::string &text) override;
    void Silence() override;

private:
    std::unique_ptr<TSpeaker> Speaker;
    QString WhyNone;
};
