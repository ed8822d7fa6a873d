/*
 * Turns one examination's answers into raw and T scores by a scale key. Score works out the
 * subject's age once, counts the answers of each scale in both directions and asks NormFor for a
 * norm; TScore runs only when one fits, otherwise the reason is kept with the score. The returned
 * profile also carries the key's name, version and checksum, so that the scores can be traced to
 * it.
 */
#include "Profile.h"

#include "Counted.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace Scoring {

namespace {

// Rounded to the nearest whole number, halves away from zero, exactly.
long long Rounded(TMicros numerator, TMicros denominator)
{
    // Integer division cuts towards zero, so the sign is taken off first and put back last. 25/10
    // gives (50 + 10) / 20 = 3, and −25/10 gives −3. The denominator must be above zero.
    const TMicros magnitude = numerator < 0 ? -numerator : numerator;
    const TMicros whole = (2 * magnitude + denominator) / (2 * denominator);
    return numerator < 0 ? -whole : whole;
}

// As the key writes it.
QString Ages(const TAgeBand &band)
{
    return QString::number(band.From) + u"-"_s +
           (band.To == MaxAge ? u""_s : QString::number(band.To));
}

struct TSubjectAge
{
    std::optional<int> Years;
    bool BornAfterStart = false;
};

QString Group(std::int8_t sex)
{
    // Any value but 0 reads as women, so an unknown sex has to be ruled out before the call, as
    // NormFor does.
    return sex == 0 ? u"мужчины"_s : u"женщины"_s;
}

// The norm of scale that fits the subject, or why none does.
const TNorm *NormFor(const TScale &scale, std::int8_t sex, const TSubjectAge &subject, QString &why)
{
    if (scale.Norms.empty()) {
        why = u"в ключе нет норм для этой шкалы"_s;
        return nullptr;
    }
    if (sex != 0 && sex != 1) {
        why = u"пол обследуемого не указан"_s;
        return nullptr;
    }
    std::vector<const TNorm *> bySex;
    for (const TNorm &norm : scale.Norms) {
        if (norm.Sex == sex) {
            bySex.push_back(&norm);
        }
    }
    if (bySex.empty()) {
        why = u"в ключе нет норм для группы «"_s + Group(sex) + u"»"_s;
        return nullptr;
    }
    const std::optional<int> &age = subject.Years;
    QString bands;
    // The first fit in the key's order wins. A norm without ages fits even a subject whose age is
    // unknown; a norm with ages never does.
    for (const TNorm *norm : bySex) {
        if (!norm->Ages || (age && *age >= norm->Ages->From && *age <= norm->Ages->To)) {
            return norm;
        }
        bands += (bands.isEmpty() ? u""_s : u", "_s) + AgesShown(*norm->Ages);
    }
    why = age ? u"возраст "_s + Resource::Counted(*age, "год", "года", "лет") +
                    u" вне возрастных групп норм ("_s + bands + u")"_s
          : subject.BornAfterStart
              ? u"дата рождения позже начала обследования"_s
              : u"дата рождения не указана, а нормы даны по возрастным группам"_s;
    return nullptr;
}

} // namespace

// With mean 12.5 and SD 4, a raw score of 18 gives (200 + 55) / 4 = 63.75, so T is 64. The SD is
// the divisor and must not be zero.
long long TScore(int raw, const TNorm &norm)
{
    // T·SD = 50·SD + 10·(raw − mean), in millionths: exact, whatever the decimals. The key's
    // numbers have at most nine whole digits, so no step leaves 64 bits.
    return Rounded(50 * norm.Sd + 10 * (raw * MicrosPerUnit - norm.Mean), norm.Sd);
}

QString AgesShown(const TAgeBand &band)
{
    if (band.To == MaxAge) {
        return Resource::Counted(band.From, "год", "года", "лет") + u" и старше"_s;
    }
    return QString::number(band.From) + u"–"_s + Resource::Counted(band.To, "год", "года", "лет");
}

std::optional<int> AgeAt(const TDate &birth, const TDate &on)
{
    int years = on.Year - birth.Year;
    // The birthday has not come yet in that year: born on 20 May 2000, the subject is 23 on 19 May
    // 2024 and 24 the day after.
    if (on.Month < birth.Month || (on.Month == birth.Month && on.Day < birth.Day)) {
        --years;
    }
    if (years < 0) {
        return std::nullopt;
    }
    return years;
}

TProfile Score(const TExamModel &model, const TScaleKey &key)
{
    TProfile profile;
    profile.KeyName = key.Name;
    profile.KeyVersion = key.Version;
    profile.KeySha256 = key.Sha256;
    profile.Demonstration = key.Demonstration;
    profile.Bands = key.Bands;
    // Nothing is compared here: the caller must already have refused a key made for other
    // statements, as TCommandLine::LoadScaleKey does.
    profile.StatementsChecked = !key.StatementsSha256.isEmpty();
    TSubjectAge age;
    if (model.BirthDate) {
        age.Years = AgeAt(*model.BirthDate, model.StartedAt.Date);
        // Tells a birth date after the start from a missing one; both leave Years empty, but
        // NormFor words them differently.
        age.BornAfterStart = !age.Years;
    }
    profile.Age = age.Years;
    profile.BornAfterStart = age.BornAfterStart;
    const int left = model.StatementsAnswered();
    for (const TScale &scale : key.Scales) {
        TScaleScore score;
        score.Id = scale.Id;
        score.Name = scale.Name;
        score.Keyed = static_cast<int>(scale.Yes.size() + scale.No.size());
        for (const int n : scale.Yes) {
            // Statements numbered above left add nothing in either direction; the test comes
            // before the response is read.
            score.Raw += n <= left && model.Responses[n].Answer ? 1 : 0;
        }
        for (const int n : scale.No) {
            score.Raw += n <= left && !model.Responses[n].Answer ? 1 : 0;
        }
        if (const TNorm *norm = NormFor(scale, model.SubjectSex, age, score.NoNorm)) {
            score.T = TScore(score.Raw, *norm);
            score.NormGroup = model.SubjectSex == 0 ? u"male"_s : u"female"_s;
            score.NormGroupShown = Group(model.SubjectSex);
            if (norm->Ages) {
                score.NormGroup += QLatin1Char(' ') + Ages(*norm->Ages);
                score.NormGroupShown += u", "_s + AgesShown(*norm->Ages);
            }
        }
        profile.Scales.push_back(std::move(score));
    }
    profile.Indicators = Indicators(model, key.Thresholds, key.Pairs);
    return profile;
}

} // namespace Scoring
