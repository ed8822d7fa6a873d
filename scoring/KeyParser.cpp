#include "KeyParser.h"

#include "KeyFields.h"
#include "Profile.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace Scoring {

using KeyFields::Decimal;
using KeyFields::Whole;

namespace {

constexpr int MaxIdLength = 32;
constexpr int MaxNameLength = 80;
constexpr int MaxT = 150;
// The largest T score a norm may give any raw score: the report and every table hold it.
constexpr long long MostT = 1000;

std::string Text(long long number)
{
    return std::to_string(number);
}

std::string Quoted(const QString &text)
{
    return "«" + text.toStdString() + "»";
}

bool Overlap(const std::optional<TAgeBand> &a, const std::optional<TAgeBand> &b)
{
    if (!a || !b) {
        return true;
    }
    return a->From <= b->To && b->From <= a->To;
}

std::string AgesText(const std::optional<TAgeBand> &ages)
{
    return ages ? Text(ages->From) + "-" + Text(ages->To) : std::string("любой возраст");
}

struct TThresholdName
{
    const char *Name;
    double TThresholds::*Real;
    int TThresholds::*Count;
    double Most;
};

const TThresholdName ThresholdNames[] = {
    {"fast_seconds", &TThresholds::FastSeconds, nullptr, 60},
    {"fast_percent", &TThresholds::FastPercent, nullptr, 100},
    {"median_seconds", &TThresholds::MedianSeconds, nullptr, 600},
    {"iqr_seconds", &TThresholds::IqrSeconds, nullptr, 600},
    {"longest_run", nullptr, &TThresholds::LongestRun, Resource::StatementCount},
    {"yes_percent_low", &TThresholds::YesPercentLow, nullptr, 100},
    {"yes_percent_high", &TThresholds::YesPercentHigh, nullptr, 100},
    {"resumptions", nullptr, &TThresholds::Resumptions, Resource::StatementCount},
    {"broken_pairs", nullptr, &TThresholds::BrokenPairs, Resource::StatementCount},
};

} // namespace

bool TKeyParser::Count(int line, const QStringList &f, qsizetype wanted, const char *form)
{
    if (f.size() == wanted) {
        return true;
    }
    Fault(line, "в строке " + f.first().toStdString() + " нужно полей: " + Text(wanted) + " (" +
                    form + "), а их " + Text(f.size()) + ".");
    return false;
}

void TKeyParser::Single(int line, const QStringList &f, std::string &into, int &seen,
                        const char *what)
{
    if (!Count(line, f, 2, what)) {
        return;
    }
    if (seen != 0) {
        Fault(line, "строка " + f.first().toStdString() + " уже была в строке " + Text(seen) + ".");
        return;
    }
    seen = line;
    into = f[1].toStdString();
}

void TKeyParser::Line(int line, const QStringList &f)
{
    const QString keyword = f.first().toLower();
    if (keyword == u"key") {
        Single(line, f, Key.Name, NameLine, "key;название");
        if (NameLine == line && f[1].size() > MaxNameLength) {
            Fault(line, "название ключа длиннее " + Text(MaxNameLength) + " симв.");
        }
    } else if (keyword == u"version") {
        Single(line, f, Key.Version, VersionLine, "version;версия");
    } else if (keyword == u"statements_sha256") {
        Single(line, f, Key.StatementsSha256, HashLine, "statements_sha256;контрольная сумма");
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        if (HashLine == line && !hex.match(f[1]).hasMatch()) {
            Fault(line, "контрольная сумма " + Quoted(f[1]) +
                            " — не 64 шестнадцатеричные цифры в нижнем регистре.");
        }
    } else if (keyword == u"demonstration") {
        if (Count(line, f, 1, "demonstration") && DemonstrationLine != 0) {
            Fault(line, "строка demonstration уже была в строке " + Text(DemonstrationLine) + ".");
        }
        DemonstrationLine = line;
        Key.Demonstration = true;
    } else if (keyword == u"scale") {
        Scale(line, f);
    } else if (keyword == u"yes" || keyword == u"no" || keyword == u"norm" ||
               keyword == u"reliability") {
        Later.push_back({line, f});
    } else if (keyword == u"pair") {
        Pair(line, f);
    } else if (keyword == u"band") {
        Band(line, f);
    } else if (keyword == u"threshold") {
        Threshold(line, f);
    } else {
        Fault(line, "неизвестное слово " + Quoted(f.first()) +
                        ": строка начинается с key, version, statements_sha256, demonstration, "
                        "scale, yes, no, norm, reliability, pair, band или threshold.");
    }
}

void TKeyParser::Scale(int line, const QStringList &f)
{
    if (!Count(line, f, 3, "scale;обозначение;название")) {
        return;
    }
    static const QRegularExpression id(QStringLiteral("^[\\w-]+$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    if (!id.match(f[1]).hasMatch() || f[1].size() > MaxIdLength) {
        Fault(line, "обозначение шкалы " + Quoted(f[1]) +
                        ": нужны буквы, цифры, «_» или «-», не "
                        "больше " +
                        Text(MaxIdLength) + ".");
        return;
    }
    if (f[2].size() > MaxNameLength) {
        Fault(line, "название шкалы длиннее " + Text(MaxNameLength) + " симв.");
    }
    const auto [it, fresh] = ScaleLines.emplace(f[1], line);
    if (!fresh) {
        Fault(line, "шкала " + Quoted(f[1]) + " уже объявлена в строке " + Text(it->second) + ".");
        return;
    }
    Key.Scales.push_back({f[1].toStdString(), f[2].toStdString(), {}, {}, {}, line, {}});
}

TScale *TKeyParser::ScaleFor(int line, const QString &id)
{
    for (TScale &scale : Key.Scales) {
        if (scale.Id == id.toStdString()) {
            return &scale;
        }
    }
    Fault(line, "неизвестная шкала " + Quoted(id) + ": её нет ни в одной строке scale.");
    return nullptr;
}

std::optional<int> TKeyParser::StatementNumber(int line, const QString &text)
{
    const std::optional<int> n = Whole(text);
    if (!n || *n < 1 || *n > Resource::StatementCount) {
        Fault(line, "номер утверждения " + Quoted(text) + " — не число от 1 до " +
                        Text(Resource::StatementCount) + ".");
        return std::nullopt;
    }
    return n;
}

void TKeyParser::Keyed(const TPending &pending)
{
    const int line = pending.Line;
    const QStringList &f = pending.Fields;
    const bool yes = f.first().toLower() == u"yes";
    if (!Count(line, f, 3, yes ? "yes;шкала;номера" : "no;шкала;номера")) {
        return;
    }
    TScale *scale = ScaleFor(line, f[1]);
    if (!scale) {
        return;
    }
    std::map<int, TKeyed> &keyed = KeyedAt[scale->Id];
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString &item : f[2].split(separators, Qt::SkipEmptyParts)) {
        const qsizetype dash = item.indexOf(QLatin1Char('-'), 1);
        std::optional<int> from;
        std::optional<int> to;
        if (dash < 0) {
            from = to = StatementNumber(line, item);
        } else {
            from = StatementNumber(line, item.left(dash));
            to = StatementNumber(line, item.mid(dash + 1));
            if (from && to && *from > *to) {
                Fault(line, "диапазон " + Quoted(item) + ": начало больше конца.");
                continue;
            }
        }
        if (!from || !to) {
            continue;
        }
        for (int n = *from; n <= *to; ++n) {
            const auto [it, fresh] = keyed.emplace(n, TKeyed{line, yes});
            if (!fresh) {
                Fault(line, "утверждение " + Text(n) + " уже отнесено к шкале " + Quoted(f[1]) +
                                " (ключ «" + (it->second.Yes ? "Да" : "Нет") + "», строка " +
                                Text(it->second.Line) + ").");
                continue;
            }
            (yes ? scale->Yes : scale->No).push_back(n);
        }
    }
}

void TKeyParser::Norm(const TPending &pending)
{
    const int line = pending.Line;
    const QStringList &f = pending.Fields;
    if (!Count(line, f, 6, "norm;шкала;пол;возраст;среднее;стандартное отклонение")) {
        return;
    }
    TScale *scale = ScaleFor(line, f[1]);
    TNorm norm;
    norm.Line = line;
    bool sound = scale != nullptr;
    if (const std::optional<std::int8_t> sex = KeyFields::Sex(f[2])) {
        norm.Sex = *sex;
    } else {
        Fault(line, "пол " + Quoted(f[2]) + ": нужен male или female.");
        sound = false;
    }
    if (!f[3].isEmpty()) {
        static const QRegularExpression band(QStringLiteral("^(\\d{1,3})\\s*-\\s*(\\d{1,3})?$"));
        const QRegularExpressionMatch match = band.match(f[3]);
        const int from = match.captured(1).toInt();
        const int to = match.hasCaptured(2) ? match.captured(2).toInt() : MaxAge;
        if (!match.hasMatch() || from > to || to > MaxAge) {
            Fault(line, "возраст " + Quoted(f[3]) +
                            ": нужны полные годы «18-29», «60-» или "
                            "пустое поле для любого возраста.");
            sound = false;
        } else {
            norm.Ages = TAgeBand{from, to};
        }
    }
    const std::optional<TMicros> mean = Decimal(f[4]);
    const std::optional<TMicros> sd = Decimal(f[5]);
    if (!mean) {
        Fault(line, "среднее " + Quoted(f[4]) + " — не число (до шести знаков после запятой).");
        sound = false;
    }
    if (!sd) {
        Fault(line, "стандартное отклонение " + Quoted(f[5]) +
                        " — не число (до шести знаков после запятой).");
        sound = false;
    } else if (*sd <= 0) {
        Fault(line, "стандартное отклонение " + Quoted(f[5]) + " должно быть больше нуля.");
        sound = false;
    }
    if (!sound) {
        return;
    }
    norm.Mean = *mean;
    norm.Sd = *sd;
    for (const TNorm &other : scale->Norms) {
        if (other.Sex == norm.Sex && Overlap(other.Ages, norm.Ages)) {
            Fault(line, "возрастная группа " + AgesText(norm.Ages) + " пересекается с группой " +
                            AgesText(other.Ages) + " той же шкалы и пола в строке " +
                            Text(other.Line) + ".");
            return;
        }
    }
    scale->Norms.push_back(norm);
}

void TKeyParser::Reliability(const TPending &pending)
{
    const int line = pending.Line;
    const QStringList &f = pending.Fields;
    if (!Count(line, f, 3, "reliability;обозначение;R")) {
        return;
    }
    TScale *scale = ScaleFor(line, f[1]);
    const std::optional<TMicros> r = KeyFields::Decimal(f[2]);
    if (!r || *r <= 0 || *r >= MicrosPerUnit) {
        Fault(line, "надёжность " + Quoted(f[2]) + ": нужно число больше 0 и меньше 1.");
        return;
    }
    if (scale == nullptr) {
        return;
    }
    const auto [it, fresh] = ReliabilityLines.emplace(scale->Id, line);
    if (!fresh) {
        Fault(line, "надёжность шкалы " + Quoted(f[1]) + " уже указана в строке " +
                        Text(it->second) + ".");
        return;
    }
    scale->Reliability = *r;
}

void TKeyParser::Pair(int line, const QStringList &f)
{
    if (!Count(line, f, 4, "pair;номер;номер;same или opposite")) {
        return;
    }
    const std::optional<int> first = StatementNumber(line, f[1]);
    const std::optional<int> second = StatementNumber(line, f[2]);
    const QString kind = f[3].toLower();
    if (kind != u"same" && kind != u"opposite") {
        Fault(line, "вид пары " + Quoted(f[3]) +
                        ": нужен same (ответы совпадают) или opposite "
                        "(противоположны).");
        return;
    }
    if (!first || !second) {
        return;
    }
    if (*first == *second) {
        Fault(line, "пара из одного и того же утверждения " + Text(*first) + ".");
        return;
    }
    if (!PairsSeen.emplace(std::min(*first, *second), std::max(*first, *second)).second) {
        Fault(line, "пара утверждений " + Text(*first) + " и " + Text(*second) + " уже была.");
        return;
    }
    Key.Pairs.push_back({*first, *second, kind == u"same"});
}

void TKeyParser::Band(int line, const QStringList &f)
{
    if (!Count(line, f, 3, "band;от;до")) {
        return;
    }
    const std::optional<int> low = Whole(f[1]);
    const std::optional<int> high = Whole(f[2]);
    if (!low || !high || *low >= *high || *high > MaxT) {
        Fault(line, "полоса " + Quoted(f[1]) + "–" + Quoted(f[2]) +
                        ": нужны два целых Т-балла от 0 до " + Text(MaxT) +
                        ", первый меньше второго.");
        return;
    }
    if (!BandsGiven) {
        Key.Bands.clear();
        BandsGiven = true;
    }
    Key.Bands.push_back({*low, *high});
}

void TKeyParser::Threshold(int line, const QStringList &f)
{
    if (!Count(line, f, 3, "threshold;название;значение")) {
        return;
    }
    const std::string name = f[1].toLower().toStdString();
    const auto known = std::find_if(std::begin(ThresholdNames), std::end(ThresholdNames),
                                    [&](const TThresholdName &t) { return name == t.Name; });
    if (known == std::end(ThresholdNames)) {
        std::string names;
        for (const TThresholdName &t : ThresholdNames) {
            names += names.empty() ? "" : ", ";
            names += t.Name;
        }
        Fault(line, "неизвестный порог " + Quoted(f[1]) + ": есть " + names + ".");
        return;
    }
    const auto [it, fresh] = ThresholdLines.emplace(name, line);
    if (!fresh) {
        Fault(line, "порог " + name + " уже задан в строке " + Text(it->second) + ".");
        return;
    }
    std::optional<TMicros> value;
    if (!known->Count) {
        value = Decimal(f[2]);
    } else if (const std::optional<int> count = Whole(f[2])) {
        value = TMicros(*count) * MicrosPerUnit;
    }
    if (!value || *value < 0 || *value > known->Most * MicrosPerUnit) {
        Fault(line, "порог " + name + " = " + Quoted(f[2]) + ": нужно " +
                        (known->Count ? "целое число" : "число") + " от 0 до " +
                        Text(static_cast<long long>(known->Most)) + ".");
        return;
    }
    if (known->Count) {
        Key.Thresholds.*(known->Count) = static_cast<int>(*value / MicrosPerUnit);
    } else {
        Key.Thresholds.*(known->Real) = static_cast<double>(*value) / MicrosPerUnit;
    }
}

void TKeyParser::NormRange(const TScale &scale)
{
    // T grows or falls with the raw score, so its ends are those of the raw scores.
    const int keyed = static_cast<int>(scale.Yes.size() + scale.No.size());
    for (const TNorm &norm : scale.Norms) {
        for (const int raw : {0, keyed}) {
            const long long t = TScore(raw, norm);
            if (t < -MostT || t > MostT) {
                Fault(norm.Line, "норма шкалы " + Quoted(QString::fromStdString(scale.Id)) +
                                     " даёт Т-балл " + Text(t) + " при сыром балле " + Text(raw) +
                                     ": Т-балл любого сырого балла от 0 до " + Text(keyed) +
                                     " должен быть в пределах от −" + Text(MostT) + " до " +
                                     Text(MostT) + "; проверьте среднее и стандартное отклонение.");
                break;
            }
        }
    }
}

void TKeyParser::Finish()
{
    for (const TPending &pending : Later) {
        if (pending.Fields.first().toLower() == u"norm") {
            Norm(pending);
        } else if (pending.Fields.first().toLower() == u"reliability") {
            Reliability(pending);
        } else {
            Keyed(pending);
        }
    }
    for (TScale &scale : Key.Scales) {
        std::sort(scale.Yes.begin(), scale.Yes.end());
        std::sort(scale.No.begin(), scale.No.end());
        NormRange(scale);
        if (scale.Yes.empty() && scale.No.empty()) {
            Fault(scale.Line, "у шкалы " + Quoted(QString::fromStdString(scale.Id)) +
                                  " нет ни одного утверждения: нужны строки yes или no.");
        }
    }
    if (Key.Thresholds.YesPercentLow >= Key.Thresholds.YesPercentHigh) {
        Fault(ThresholdLines.count("yes_percent_high") ? ThresholdLines["yes_percent_high"]
                                                       : ThresholdLines["yes_percent_low"],
              "порог yes_percent_low должен быть меньше yes_percent_high.");
    }
    if (NameLine == 0) {
        Fault(0, "Нет строки key с названием ключа.");
    }
    if (VersionLine == 0) {
        Fault(0, "Нет строки version с версией ключа.");
    }
    if (Key.Scales.empty()) {
        Fault(0, "Нет ни одной шкалы (строки scale).");
    }
}

} // namespace Scoring
