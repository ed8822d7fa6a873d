/*
 * Builds a scale key from lines already split into fields and reports each problem with its line
 * number instead of stopping at the first. Line handles a line at once when it stands on its own;
 * lines that refer to a scale wait in Later until Finish, so they may come before the scale they
 * name. Finish therefore has to run after the last line, and it also makes the checks that need
 * the whole key. The members that hold line numbers show what was already given, so that a repeat
 * can name the earlier line. After a fault the key may be only partly filled.
 */
#include "KeyParser.h"

#include "KeyFields.h"
#include "Profile.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace Scoring {

using KeyFields::Decimal;
using KeyFields::Whole;

namespace {

constexpr int MaxIdLength = 32;
constexpr int MaxNameLength = 80;
// The upper limit of a band in the key, far tighter than MostT, which limits what a norm may
// yield.
constexpr int MaxT = 150;
// The largest T score a norm may give any raw score: the report and every table hold it.
constexpr long long MostT = 1000;

QString Text(long long number)
{
    return QString::number(number);
}

QString Quoted(const QString &text)
{
    return u"«"_s + text + u"»"_s;
}

// A missing band stands for any age and so overlaps everything. Both ends belong to a band: 18-29
// and 29-40 overlap at 29.
bool Overlap(const std::optional<TAgeBand> &a, const std::optional<TAgeBand> &b)
{
    if (!a || !b) {
        return true;
    }
    return a->From <= b->To && b->From <= a->To;
}

QString AgesText(const std::optional<TAgeBand> &ages)
{
    return ages ? Text(ages->From) + u"-"_s + Text(ages->To) : u"любой возраст"_s;
}

// Ties a threshold's name in the key to its field. Exactly one of Real and Count is set in each
// row, and that choice decides how the value is read and stored. Most is the largest value
// allowed, itself included.
struct TThresholdName
{
    QStringView Name;
    double TThresholds::*Real;
    int TThresholds::*Count;
    double Most;
};

// The names are in lower case because Threshold lowers the name it looks up. The list of names in
// the message for an unknown threshold is built from this table too.
const TThresholdName ThresholdNames[] = {
    {u"fast_seconds", &TThresholds::FastSeconds, nullptr, 60},
    {u"fast_percent", &TThresholds::FastPercent, nullptr, 100},
    {u"median_seconds", &TThresholds::MedianSeconds, nullptr, 600},
    {u"iqr_seconds", &TThresholds::IqrSeconds, nullptr, 600},
    {u"longest_run", nullptr, &TThresholds::LongestRun, Resource::StatementCount},
    {u"yes_percent_low", &TThresholds::YesPercentLow, nullptr, 100},
    {u"yes_percent_high", &TThresholds::YesPercentHigh, nullptr, 100},
    {u"resumptions", nullptr, &TThresholds::Resumptions, Resource::StatementCount},
    {u"broken_pairs", nullptr, &TThresholds::BrokenPairs, Resource::StatementCount},
};

} // namespace

// Callers must return on false before they touch a field by its index. f needs at least the
// keyword, which the message quotes.
bool TKeyParser::Count(int line, const QStringList &f, qsizetype wanted, const QString &form)
{
    if (f.size() == wanted) {
        return true;
    }
    Fault(line, u"в строке "_s + f.first() + u" нужно полей: "_s + Text(wanted) + u" ("_s + form +
                    u"), а их "_s + Text(f.size()) + u"."_s);
    return false;
}

// seen is 0 until the line is accepted and then holds its number. A repeat is faulted and leaves
// the first value in place.
void TKeyParser::Single(int line, const QStringList &f, QString &into, int &seen,
                        const QString &what)
{
    if (!Count(line, f, 2, what)) {
        return;
    }
    if (seen != 0) {
        Fault(line, u"строка "_s + f.first() + u" уже была в строке "_s + Text(seen) + u"."_s);
        return;
    }
    seen = line;
    into = f[1];
}

void TKeyParser::Line(int line, const QStringList &f)
{
    // Keywords are accepted in any letter case; f must have at least one field.
    const QString keyword = f.first().toLower();
    if (keyword == u"key") {
        Single(line, f, Key.Name, NameLine, u"key;название"_s);
        // NameLine equals line only if Single has just accepted this line. That also guarantees
        // f[1], which a line with too few fields lacks.
        if (NameLine == line && f[1].size() > MaxNameLength) {
            Fault(line, u"название ключа длиннее "_s + Text(MaxNameLength) + u" симв."_s);
        }
    } else if (keyword == u"version") {
        Single(line, f, Key.Version, VersionLine, u"version;версия"_s);
    } else if (keyword == u"statements_sha256") {
        Single(line, f, Key.StatementsSha256, HashLine, u"statements_sha256;контрольная сумма"_s);
        // Capital hexadecimal digits are refused, and the comparison with HashLine guards f[1] as
        // it does for the name.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        if (HashLine == line && !hex.match(f[1]).hasMatch()) {
            Fault(line, u"контрольная сумма "_s + Quoted(f[1]) +
                            u" — не 64 шестнадцатеричные цифры в нижнем регистре."_s);
        }
    } else if (keyword == u"demonstration") {
        if (Count(line, f, 1, u"demonstration"_s) && DemonstrationLine != 0) {
            Fault(line,
                  u"строка demonstration уже была в строке "_s + Text(DemonstrationLine) + u"."_s);
        }
        DemonstrationLine = line;
        Key.Demonstration = true;
    } else if (keyword == u"scale") {
        Scale(line, f);
    } else if (keyword == u"yes" || keyword == u"no" || keyword == u"norm" ||
               keyword == u"reliability") {
        // These need a scale that may be declared further down, so they are kept with their line
        // number for Finish.
        Later.push_back({line, f});
    } else if (keyword == u"pair") {
        Pair(line, f);
    } else if (keyword == u"band") {
        Band(line, f);
    } else if (keyword == u"threshold") {
        Threshold(line, f);
    } else {
        Fault(line, u"неизвестное слово "_s + Quoted(f.first()) +
                        u": строка начинается с key, version, statements_sha256, demonstration, "
                        u"scale, yes, no, norm, reliability, pair, band или threshold."_s);
    }
}

void TKeyParser::Scale(int line, const QStringList &f)
{
    if (!Count(line, f, 3, u"scale;обозначение;название"_s)) {
        return;
    }
    // With Unicode properties \w takes Cyrillic letters as well as Latin ones.
    static const QRegularExpression id(QStringLiteral("^[\\w-]+$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    if (!id.match(f[1]).hasMatch() || f[1].size() > MaxIdLength) {
        Fault(line, u"обозначение шкалы "_s + Quoted(f[1]) +
                        u": нужны буквы, цифры, «_» или «-», не "
                        u"больше "_s +
                        Text(MaxIdLength) + u"."_s);
        return;
    }
    // The scale is still added after this fault; otherwise each line that refers to it would be
    // faulted as naming an unknown scale.
    if (f[2].size() > MaxNameLength) {
        Fault(line, u"название шкалы длиннее "_s + Text(MaxNameLength) + u" симв."_s);
    }
    // emplace leaves an existing entry alone, so it->second is the line of the first declaration,
    // which stays in force.
    const auto [it, fresh] = ScaleLines.emplace(f[1], line);
    if (!fresh) {
        Fault(line, u"шкала "_s + Quoted(f[1]) + u" уже объявлена в строке "_s + Text(it->second) +
                        u"."_s);
        return;
    }
    // The line number is kept for Finish, which may find the scale without statements.
    Key.Scales.push_back({f[1], f[2], {}, {}, {}, line, {}});
}

// The pointer leads into Key.Scales, so it must not be held while scales are added. Its callers
// run from Finish, when the scale lines have been read. An unknown scale is reported here, and
// callers need only handle nullptr.
TScale *TKeyParser::ScaleFor(int line, const QString &id)
{
    for (TScale &scale : Key.Scales) {
        if (scale.Id == id) {
            return &scale;
        }
    }
    Fault(line, u"неизвестная шкала "_s + Quoted(id) + u": её нет ни в одной строке scale."_s);
    return nullptr;
}

// Both ends of the range are valid. The fault is reported here, so callers just skip an empty
// result.
std::optional<int> TKeyParser::StatementNumber(int line, const QString &text)
{
    const std::optional<int> n = Whole(text);
    if (!n || *n < 1 || *n > Resource::StatementCount) {
        Fault(line, u"номер утверждения "_s + Quoted(text) + u" — не число от 1 до "_s +
                        Text(Resource::StatementCount) + u"."_s);
        return std::nullopt;
    }
    return n;
}

void TKeyParser::Keyed(const TPending &pending)
{
    const int line = pending.Line;
    const QStringList &f = pending.Fields;
    const bool yes = f.first().toLower() == u"yes";
    if (!Count(line, f, 3, yes ? u"yes;шкала;номера"_s : u"no;шкала;номера"_s)) {
        return;
    }
    TScale *scale = ScaleFor(line, f[1]);
    if (!scale) {
        return;
    }
    // Shared by the yes and no lines of a scale, so a statement keyed both ways is caught as well
    // as one listed twice. Different scales may use the same statement.
    std::map<int, TKeyed> &keyed = KeyedAt[scale->Id];
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString &item : f[2].split(separators, Qt::SkipEmptyParts)) {
        // The search starts at the second character, so a leading hyphen does not make a range:
        // "-5" goes whole to StatementNumber and is refused.
        const qsizetype dash = item.indexOf(QLatin1Char('-'), 1);
        std::optional<int> from;
        std::optional<int> to;
        if (dash < 0) {
            from = to = StatementNumber(line, item);
        } else {
            // Both ends are read before either is judged, so two bad numbers give two faults.
            // "12-15" splits at index 2 into 12 and 15.
            from = StatementNumber(line, item.left(dash));
            to = StatementNumber(line, item.mid(dash + 1));
            if (from && to && *from > *to) {
                Fault(line, u"диапазон "_s + Quoted(item) + u": начало больше конца."_s);
                continue;
            }
        }
        if (!from || !to) {
            continue;
        }
        for (int n = *from; n <= *to; ++n) {
            // Only the repeated statement is skipped. "1-3, 3" keeps 1, 2 and 3 and faults the
            // second 3, naming the line that keyed it first.
            const auto [it, fresh] = keyed.emplace(n, TKeyed{line, yes});
            if (!fresh) {
                Fault(line, u"утверждение "_s + Text(n) + u" уже отнесено к шкале "_s +
                                Quoted(f[1]) + u" (ключ «"_s +
                                (it->second.Yes ? u"Да"_s : u"Нет"_s) + u"», строка "_s +
                                Text(it->second.Line) + u")."_s);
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
    if (!Count(line, f, 6, u"norm;шкала;пол;возраст;среднее;стандартное отклонение"_s)) {
        return;
    }
    TScale *scale = ScaleFor(line, f[1]);
    TNorm norm;
    norm.Line = line;
    // Cleared by each problem instead of returning, so that one pass reports everything wrong with
    // the line. It also covers an unknown scale, which is why scale can be used without a test
    // further down.
    bool sound = scale != nullptr;
    if (const std::optional<std::int8_t> sex = KeyFields::Sex(f[2])) {
        norm.Sex = *sex;
    } else {
        Fault(line, u"пол "_s + Quoted(f[2]) + u": нужен male или female."_s);
        sound = false;
    }
    // An empty field leaves Ages unset, which means any age.
    if (!f[3].isEmpty()) {
        // The second number is optional: "60-" runs from 60 to MaxAge.
        static const QRegularExpression band(QStringLiteral("^(\\d{1,3})\\s*-\\s*(\\d{1,3})?$"));
        const QRegularExpressionMatch match = band.match(f[3]);
        const int from = match.captured(1).toInt();
        const int to = match.hasCaptured(2) ? match.captured(2).toInt() : MaxAge;
        // Without a match the captures are empty and from is 0, so hasMatch has to be tested as
        // well as the bounds.
        if (!match.hasMatch() || from > to || to > MaxAge) {
            Fault(line, u"возраст "_s + Quoted(f[3]) +
                            u": нужны полные годы «18-29», «60-» или "
                            u"пустое поле для любого возраста."_s);
            sound = false;
        } else {
            norm.Ages = TAgeBand{from, to};
        }
    }
    const std::optional<TMicros> mean = Decimal(f[4]);
    const std::optional<TMicros> sd = Decimal(f[5]);
    if (!mean) {
        Fault(line,
              u"среднее "_s + Quoted(f[4]) + u" — не число (до шести знаков после запятой)."_s);
        sound = false;
    }
    if (!sd) {
        Fault(line, u"стандартное отклонение "_s + Quoted(f[5]) +
                        u" — не число (до шести знаков после запятой)."_s);
        sound = false;
    } else if (*sd <= 0) {
        Fault(line, u"стандартное отклонение "_s + Quoted(f[5]) + u" должно быть больше нуля."_s);
        sound = false;
    }
    if (!sound) {
        return;
    }
    norm.Mean = *mean;
    norm.Sd = *sd;
    // Norms of one scale and sex may not share an age, so at most one of them fits a given sex and
    // age. Of two that overlap the earlier is kept.
    for (const TNorm &other : scale->Norms) {
        if (other.Sex == norm.Sex && Overlap(other.Ages, norm.Ages)) {
            Fault(line, u"возрастная группа "_s + AgesText(norm.Ages) +
                            u" пересекается с группой "_s + AgesText(other.Ages) +
                            u" той же шкалы и пола в строке "_s + Text(other.Line) + u"."_s);
            return;
        }
    }
    scale->Norms.push_back(norm);
}

void TKeyParser::Reliability(const TPending &pending)
{
    const int line = pending.Line;
    const QStringList &f = pending.Fields;
    if (!Count(line, f, 3, u"reliability;обозначение;R"_s)) {
        return;
    }
    // A missing scale is acted on only after the value has been checked, so a line with both
    // problems gets both faults.
    TScale *scale = ScaleFor(line, f[1]);
    const std::optional<TMicros> r = KeyFields::Decimal(f[2]);
    // Both ends are excluded: 0,85 passes, 0 and 1 do not.
    if (!r || *r <= 0 || *r >= MicrosPerUnit) {
        Fault(line, u"надёжность "_s + Quoted(f[2]) + u": нужно число больше 0 и меньше 1."_s);
        return;
    }
    if (scale == nullptr) {
        return;
    }
    // Reached only with a valid value, so a refused line does not block a later correct one.
    const auto [it, fresh] = ReliabilityLines.emplace(scale->Id, line);
    if (!fresh) {
        Fault(line, u"надёжность шкалы "_s + Quoted(f[1]) + u" уже указана в строке "_s +
                        Text(it->second) + u"."_s);
        return;
    }
    scale->Reliability = *r;
}

void TKeyParser::Pair(int line, const QStringList &f)
{
    if (!Count(line, f, 4, u"pair;номер;номер;same или opposite"_s)) {
        return;
    }
    // Both numbers are read before the kind is checked, so that a line reports all its bad fields.
    const std::optional<int> first = StatementNumber(line, f[1]);
    const std::optional<int> second = StatementNumber(line, f[2]);
    const QString kind = f[3].toLower();
    if (kind != u"same" && kind != u"opposite") {
        Fault(line, u"вид пары "_s + Quoted(f[3]) +
                        u": нужен same (ответы совпадают) или opposite "
                        u"(противоположны)."_s);
        return;
    }
    if (!first || !second) {
        return;
    }
    if (*first == *second) {
        Fault(line, u"пара из одного и того же утверждения "_s + Text(*first) + u"."_s);
        return;
    }
    // Stored with the smaller number first, so 5 and 12 is the same pair as 12 and 5. The kind is
    // not part of the comparison: the same pair given once as same and once as opposite is a
    // repeat too.
    if (!PairsSeen.emplace(std::min(*first, *second), std::max(*first, *second)).second) {
        Fault(line,
              u"пара утверждений "_s + Text(*first) + u" и "_s + Text(*second) + u" уже была."_s);
        return;
    }
    Key.Pairs.push_back({*first, *second, kind == u"same"});
}

void TKeyParser::Band(int line, const QStringList &f)
{
    if (!Count(line, f, 3, u"band;от;до"_s)) {
        return;
    }
    const std::optional<int> low = Whole(f[1]);
    const std::optional<int> high = Whole(f[2]);
    if (!low || !high || *low >= *high || *high > MaxT) {
        Fault(line, u"полоса "_s + Quoted(f[1]) + u"–"_s + Quoted(f[2]) +
                        u": нужны два целых Т-балла от 0 до "_s + Text(MaxT) +
                        u", первый меньше второго."_s);
        return;
    }
    // The first valid band replaces whatever Key.Bands held before, and later ones are added to
    // it. A refused band changes nothing.
    if (!BandsGiven) {
        Key.Bands.clear();
        BandsGiven = true;
    }
    Key.Bands.push_back({*low, *high});
}

void TKeyParser::Threshold(int line, const QStringList &f)
{
    if (!Count(line, f, 3, u"threshold;название;значение"_s)) {
        return;
    }
    const QString name = f[1].toLower();
    const auto known = std::find_if(std::begin(ThresholdNames), std::end(ThresholdNames),
                                    [&](const TThresholdName &t) { return name == t.Name; });
    if (known == std::end(ThresholdNames)) {
        QString names;
        for (const TThresholdName &t : ThresholdNames) {
            names += names.isEmpty() ? u""_s : u", "_s;
            names += t.Name;
        }
        Fault(line, u"неизвестный порог "_s + Quoted(f[1]) + u": есть "_s + names + u"."_s);
        return;
    }
    // Recorded before the value is checked, so a line with a bad value still counts as given and a
    // second one for that name is faulted.
    const auto [it, fresh] = ThresholdLines.emplace(name, line);
    if (!fresh) {
        Fault(line, u"порог "_s + name + u" уже задан в строке "_s + Text(it->second) + u"."_s);
        return;
    }
    std::optional<TMicros> value;
    // Counts must be whole numbers, the others may have decimals. Both are brought to millionths,
    // so that one range check serves them.
    if (!known->Count) {
        value = Decimal(f[2]);
    } else if (const std::optional<int> count = Whole(f[2])) {
        value = TMicros(*count) * MicrosPerUnit;
    }
    if (!value || *value < 0 || *value > known->Most * MicrosPerUnit) {
        Fault(line, u"порог "_s + name + u" = "_s + Quoted(f[2]) + u": нужно "_s +
                        (known->Count ? u"целое число"_s : u"число"_s) + u" от 0 до "_s +
                        Text(static_cast<long long>(known->Most)) + u"."_s);
        return;
    }
    // Undoes the scaling: a count of 10 was held as 10000000 and becomes 10 again, while 2500000
    // becomes 2.5 for a real threshold.
    if (known->Count) {
        Key.Thresholds.*(known->Count) = static_cast<int>(*value / MicrosPerUnit);
    } else {
        Key.Thresholds.*(known->Real) = static_cast<double>(*value) / MicrosPerUnit;
    }
}

// Needs the final number of keyed statements, so it runs only after the waiting lines have been
// handled.
void TKeyParser::NormRange(const TScale &scale)
{
    // T grows or falls with the raw score, so its ends are those of the raw scores.
    const int keyed = static_cast<int>(scale.Yes.size() + scale.No.size());
    for (const TNorm &norm : scale.Norms) {
        // The raw score runs from 0 to the number of keyed statements, so these two values are its
        // ends.
        for (const int raw : {0, keyed}) {
            const long long t = TScore(raw, norm);
            if (t < -MostT || t > MostT) {
                Fault(norm.Line, u"норма шкалы "_s + Quoted(scale.Id) + u" даёт Т-балл "_s +
                                     Text(t) + u" при сыром балле "_s + Text(raw) +
                                     u": Т-балл любого сырого балла от 0 до "_s + Text(keyed) +
                                     u" должен быть в пределах от −"_s + Text(MostT) + u" до "_s +
                                     Text(MostT) +
                                     u"; проверьте среднее и стандартное отклонение."_s);
                // One fault for a norm is enough, even when both ends are out of range.
                break;
            }
        }
    }
}

void TKeyParser::Finish()
{
    // The waiting lines are handled in the order they came, so a repeat names the line read before
    // it.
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
        // Statements come in the order the lines list them, possibly over several lines; from here
        // on they ascend.
        std::sort(scale.Yes.begin(), scale.Yes.end());
        std::sort(scale.No.begin(), scale.No.end());
        NormRange(scale);
        if (scale.Yes.empty() && scale.No.empty()) {
            Fault(scale.Line, u"у шкалы "_s + Quoted(scale.Id) +
                                  u" нет ни одного утверждения: нужны строки yes или no."_s);
        }
    }
    // Compared here and not in Threshold because either may come first, and one given alone has to
    // fit the value the other already has.
    if (Key.Thresholds.YesPercentLow >= Key.Thresholds.YesPercentHigh) {
        // Points at the line of the upper limit if the key gives one, otherwise at that of the
        // lower.
        Fault(ThresholdLines.count(u"yes_percent_high"_s) ? ThresholdLines[u"yes_percent_high"_s]
                                                          : ThresholdLines[u"yes_percent_low"_s],
              u"порог yes_percent_low должен быть меньше yes_percent_high."_s);
    }
    if (NameLine == 0) {
        Fault(0, u"Нет строки key с названием ключа."_s);
    }
    if (VersionLine == 0) {
        Fault(0, u"Нет строки version с версией ключа."_s);
    }
    if (Key.Scales.empty()) {
        Fault(0, u"Нет ни одной шкалы (строки scale)."_s);
    }
}

} // namespace Scoring
