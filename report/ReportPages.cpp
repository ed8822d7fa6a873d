/*
 * Lays out and draws the report's pages. The TReportPages constructor measures the scale rows and
 * shares them out into Pieces, one per page, so the page count is known before anything is drawn.
 * Draw then makes a TDrawing for one page and calls its blocks from top to bottom, each taking the
 * y where it starts and most handing back the y where the next begins. The layout never asks the
 * blocks how tall they are: HeaderHeight, IndicatorsHeight, CorrectionsHeight and TableHeadHeight
 * repeat the steps the blocks take, so a spacing changed in one place must be changed in the
 * other.
 */
#include "ReportPages.h"

#include "Counted.h"
#include "ExamText.h"
#include "Indicators.h"
#include "ReportChart.h"
#include "ReportSheet.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Margin = 15;
constexpr double Width = TReportPages::PageWidth - 2 * Margin;
// At 282 mm. The blocks are laid out to end above it, and the footer is drawn below it, in the
// margin.
constexpr double Bottom = TReportPages::PageHeight - Margin;
constexpr double RowHeight = 4.8;
constexpr double RowPadding = 1.4;
constexpr double IndicatorRow = 7; // two lines
// Subject draws its last field down to 20 mm and its rule at 22, which leaves 3 mm before the next
// block.
constexpr double SubjectHeight = 25;
constexpr double CorrectionLine = 4;

// The block that lists count corrections under the subject.
double CorrectionsHeight(std::size_t count)
{
    // Follows CorrectionsBlock: 6 mm for the heading, a line for each correction, 3 mm around the
    // closing rule. Two corrections take 6 + 8 + 3 = 17 mm, and none take nothing.
    return count == 0 ? 0 : 6 + CorrectionLine * static_cast<double>(count) + 3;
}
// The table's title, its column heads and the 4 mm that Table leaves after its last row: 15.8 mm
// in all.
constexpr double TableHeadHeight = 7 + RowHeight + 4;
constexpr double ProvenanceLine = 4;
const QColor Rule(0x99, 0x99, 0x99);

// The scale table's columns: identifier, name, raw score, its maximum (the scale's statements),
// T, norm.
constexpr double Columns[] = {Margin,      Margin + 20,  Margin + 64,
                              Margin + 84, Margin + 104, Margin + 122};
// Each width is less than the distance to the next column, so neighbouring texts keep a gap; the
// last column takes the 58 mm left up to the right margin.
constexpr double ColumnWidths[] = {19, 43, 18, 18, 12, Margin + Width - Columns[5]};
constexpr double NamePoints = 8;
constexpr double NormPoints = 7.5;

QString Two(int number)
{
    // Pads with a zero to two digits: 7 becomes 07.
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString DateShown(const TDate &date)
{
    return QStringLiteral("%1.%2.%3")
        .arg(Two(date.Day), Two(date.Month))
        .arg(date.Year, 4, 10, QLatin1Char('0'));
}

QString Shown(const TLocalDateTime &at)
{
    // The sign is printed on its own, so hours and minutes are taken from the magnitude. An offset
    // of -210 gives −03:30, and -30 keeps its minus as −00:30, which the hours alone would lose.
    const int magnitude = std::abs(at.UtcOffsetMinutes);
    return DateShown(at.Date) + QStringLiteral(" %1:%2 (UTC%3%4:%5)")
                                    .arg(Two(at.Time.Hour), Two(at.Time.Minute))
                                    .arg(at.UtcOffsetMinutes < 0 ? QChar(0x2212) : QLatin1Char('+'))
                                    .arg(Two(magnitude / 60), Two(magnitude % 60));
}

QString SexShown(std::int8_t sex)
{
    // Any value other than 0 and 1 is shown as not stated.
    return sex == 0   ? QStringLiteral("мужской")
           : sex == 1 ? QStringLiteral("женский")
                      : QStringLiteral("не указан");
}

QString NormText(const Scoring::TScaleScore &scale)
{
    // A scale without a T shows the reason in the norm column instead of the norm group.
    return scale.T ? scale.NormGroupShown : scale.NoNorm;
}

// Measures the two columns with long text in the fonts and widths that Table draws them in. If
// these part ways, text runs over the row's rule or pages break in the wrong place. A row is never
// lower than RowHeight.
double ScaleRowHeight(const Scoring::TScaleScore &scale)
{
    const double name =
        TSheet::WrappedHeight(scale.Name, TSheet::Font(NamePoints, false), ColumnWidths[1]);
    const double norm =
        TSheet::WrappedHeight(NormText(scale), TSheet::Font(NormPoints, false), ColumnWidths[5]);
    return std::max(RowHeight, std::max(name, norm) + RowPadding);
}

// Used twice: the constructor counts the lines to reserve their height and ProvenanceBlock draws
// them, so both agree on four lines or five.
QStringList ProvenanceLines(const Scoring::TProfile &profile, const TExamModel &model,
                            const TProvenance &provenance)
{
    const QString statements = provenance.StatementsSource == TProvenance::BuiltInSource
                                   ? QStringLiteral("встроенные")
                                   : provenance.StatementsSource;
    QStringList lines = {
        QStringLiteral("Программа: Tirvane %1").arg(provenance.ProgramVersion),
        QStringLiteral("Утверждения: %1, контрольная сумма %2")
            .arg(statements, provenance.StatementsSha256),
        QStringLiteral("Ключ: %1, версия %2, контрольная сумма %3")
            .arg(profile.KeyName, profile.KeyVersion, profile.KeySha256),
        QStringLiteral("Идентификатор обследования: %1").arg(ExamText::ExaminationId(model)),
    };
    if (!profile.StatementsChecked) {
        // Position 3 puts the warning right after the line about the key and before the
        // examination's identifier.
        lines.insert(3, QStringLiteral("Ключ не называет контрольную сумму утверждений, для "
                                       "которых составлен: не проверено, что он подходит к этой "
                                       "записи."));
    }
    return lines;
}

// One page being drawn.
class TDrawing
{
public:
    TDrawing(QPainter &painter, double dpi, const Scoring::TProfile &profile,
             const TExamModel &model, const TProvenance &provenance,
             const std::vector<double> &rowHeights)
        : Sheet(painter, dpi), Profile(profile), Model(model), Provenance(provenance),
          RowHeights(rowHeights)
    {
    }

    // Takes 15 mm, or 25 with the demonstration frame, as HeaderHeight counts.
    double Title(double y)
    {
        Sheet.SetFont(15, true);
        Sheet.Text(Full(y, 8), QStringLiteral("Профиль по шкалам"));
        Sheet.SetFont(9, false);
        Sheet.Text(Full(y + 8, 5),
                   QStringLiteral("Ключ: %1, версия %2").arg(Profile.KeyName, Profile.KeyVersion) +
                       (Profile.StatementsChecked
                            ? QString()
                            : QStringLiteral(" (не проверено, что ключ составлен для этих "
                                             "утверждений)")));
        y += 15;
        if (Profile.Demonstration) {
            QPainter &p = Sheet.Painter();
            p.setPen(QPen(Qt::black, Sheet.Dots(0.6)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(Sheet.R(Margin, y, Width, 8));
            Sheet.SetFont(9, true);
            Sheet.Text(QRectF(Margin + 3, y, Width - 6, 8),
                       QStringLiteral("ДЕМОНСТРАЦИЯ: шкалы, ключ и нормы вымышлены и не имеют "
                                      "психологического смысла."));
            y += 10;
        }
        return y;
    }

    double Subject(double y)
    {
        const int left = Model.StatementsAnswered();
        QString duration = QStringLiteral("—");
        QString working = QStringLiteral("—");
        // With no answers there is no last response to measure to and left - 1 would not be a
        // valid index, so both durations stay a dash.
        if (left > 0) {
            // The examination ends with the last answer: the moment its statement was shown,
            // combined with its response time. That statement is at left - 1 in ShownAt but at
            // left in Responses.
            const double end =
                Scoring::EpochSeconds(Model.ShownAt[static_cast<std::size_t>(left - 1)],
                                      Model.Responses[left].ResponseTime);
            const double whole = end - static_cast<double>(Scoring::EpochSeconds(Model.StartedAt));
            duration = Scoring::Duration(whole);
            // The same span less the time away in breaks, so it is not longer than the duration
            // unless that time is negative.
            working = Scoring::Duration(whole - Scoring::Breaks(Model, left).AwaySeconds);
        }
        QString birth =
            Model.BirthDate ? DateShown(*Model.BirthDate) : QStringLiteral("не указана");
        // The age is added when the profile has one; failing that, a birth date later than the
        // start is pointed out.
        if (Profile.Age) {
            birth +=
                QStringLiteral(" (%1)").arg(Resource::Counted(*Profile.Age, "год", "года", "лет"));
        } else if (Profile.BornAfterStart) {
            birth += QStringLiteral(" (позже начала обследования)");
        }
        Field(Margin, y, QStringLiteral("Код обследуемого"), ExamText::SubjectCode(Model));
        Field(Margin + 90, y, QStringLiteral("Начало"), Shown(Model.StartedAt));
        Field(Margin, y + 5, QStringLiteral("Фамилия, инициалы"), ExamText::SubjectName(Model));
        Field(Margin + 90, y + 5, QStringLiteral("Продолжительность"), duration);
        Field(Margin, y + 10, QStringLiteral("Пол"), SexShown(Model.SubjectSex));
        Field(Margin + 90, y + 10, QStringLiteral("Без перерывов"), working);
        Field(Margin, y + 15, QStringLiteral("Дата рождения"), birth);
        Field(Margin + 90, y + 15, QStringLiteral("Отвечено утверждений"),
              QStringLiteral("%1 из %2").arg(left).arg(Resource::StatementCount));
        Sheet.Line(Margin, y + 22, Margin + Width, y + 22, Rule, 0.2);
        return y + SubjectHeight;
    }

    // The registration as corrected after the examination, and by whom: the scores above are
    // of the corrected subject.
    double CorrectionsBlock(double y, const std::vector<CorrectionsCsv::TCorrection> &corrections)
    {
        // Takes no room at all, not even for the rule, as CorrectionsHeight gives 0 for an empty
        // list.
        if (corrections.empty()) {
            return y;
        }
        Sheet.SetFont(9, true);
        Sheet.Text(Full(y, 5), QStringLiteral("Данные исправлены"));
        y += 6;
        Sheet.SetFont(7.5, false);
        // An empty old or new value is put in words, so that a field filled in or cleared does not
        // read as a pair of empty quotes.
        const auto shown = [](const QString &value) {
            return value.isEmpty() ? QStringLiteral("не указано")
                                   : QStringLiteral("«%1»").arg(value);
        };
        for (const CorrectionsCsv::TCorrection &c : corrections) {
            // All the values go into one arg call, so a percent sign with a digit inside a reason
            // is not taken for a place to fill. simplified turns line breaks into spaces, which
            // keeps a reason typed on several lines to the one line counted for it.
            Sheet.Text(Full(y, CorrectionLine),
                       QStringLiteral("%1: %2 → %3; причина: %4 (%5, %6)")
                           .arg(CorrectionsCsv::FieldShown(c.Field), shown(c.Old), shown(c.New),
                                c.Reason.simplified(), c.Account, c.At));
            y += CorrectionLine;
        }
        Sheet.Line(Margin, y + 1.5, Margin + Width, y + 1.5, Rule, 0.2);
        return y + 3;
    }

    // Draws rows from up to but not including to, and returns the y 4 mm below the last one. With
    // from equal to to only the title and the column heads appear.
    double Table(double y, int from, int to)
    {
        Sheet.SetFont(10, true);
        Sheet.Text(Full(y, 6),
                   from == 0 ? QStringLiteral("Шкалы") : QStringLiteral("Шкалы (продолжение)"));
        y += 7;
        const QString heads[] = {QStringLiteral("Код"),        QStringLiteral("Шкала"),
                                 QStringLiteral("Сырой балл"), QStringLiteral("Максимум"),
                                 QStringLiteral("Т-балл"),     QStringLiteral("Норма")};
        Sheet.SetFont(7.5, true);
        for (int c = 0; c < 6; ++c) {
            Sheet.Text(QRectF(Columns[c], y, ColumnWidths[c], RowHeight), heads[c],
                       c >= 2 && c <= 4 ? Qt::AlignRight : Qt::AlignLeft);
        }
        y += RowHeight;
        Sheet.Line(Margin, y, Margin + Width, y, Qt::black, 0.3);
        const int wrapped = Qt::AlignLeft | Qt::TextWordWrap;
        for (int i = from; i < to; ++i) {
            const Scoring::TScaleScore &scale = Profile.Scales[static_cast<std::size_t>(i)];
            // The height the constructor shared out the pages with, not measured again, so the
            // rows end where the layout expects.
            const double height = RowHeights[static_cast<std::size_t>(i)];
            const double top = y + RowPadding / 2;
            // Half the padding lies above the text and half below, 0.7 mm each.
            const auto cell = [&](int c) {
                return QRectF(Columns[c], top, ColumnWidths[c], height - RowPadding);
            };
            Sheet.SetFont(NamePoints, false);
            // An identifier may have no space to break at, so it wraps at any character.
            Sheet.Text(cell(0), scale.Id, Qt::AlignLeft | Qt::TextWrapAnywhere);
            Sheet.Text(cell(1), scale.Name, wrapped);
            Sheet.Text(cell(2), QString::number(scale.Raw), Qt::AlignRight | Qt::TextWordWrap);
            Sheet.Text(cell(3), QString::number(scale.Keyed), Qt::AlignRight | Qt::TextWordWrap);
            Sheet.SetFont(NamePoints, true);
            Sheet.Text(cell(4), scale.T ? Signed(*scale.T) : QStringLiteral("—"),
                       Qt::AlignRight | Qt::TextWordWrap);
            Sheet.SetFont(NormPoints, false);
            Sheet.Text(cell(5), NormText(scale), wrapped);
            y += height;
            Sheet.Line(Margin, y, Margin + Width, y, Rule, 0.1);
        }
        return y + 4;
    }

    // Takes 22.8 mm and 7 more for each indicator, as IndicatorsHeight counts: six indicators take
    // 64.8 mm.
    double Indicators(double y)
    {
        Sheet.SetFont(10, true);
        Sheet.Text(Full(y, 6), QStringLiteral("Как проходило обследование"));
        y += 7;
        Sheet.SetFont(7.5, false);
        Sheet.Text(Full(y, 4), QStringLiteral("Показатели описывают ответы, а не обследуемого; "
                                              "отметка означает лишь, что значение вышло за "
                                              "порог."));
        y += 5;
        Sheet.SetFont(7.5, true);
        const double value = Margin + 58;
        const double mark = Margin + 100;
        Sheet.Text(QRectF(Margin, y, 56, RowHeight), QStringLiteral("Показатель"));
        Sheet.Text(QRectF(value, y, 40, RowHeight), QStringLiteral("Значение"));
        Sheet.Text(QRectF(mark, y, Margin + Width - mark, RowHeight), QStringLiteral("Отметка"));
        y += RowHeight;
        Sheet.Line(Margin, y, Margin + Width, y, Qt::black, 0.3);
        const int wrapped = Qt::AlignLeft | Qt::TextWordWrap;
        for (const Scoring::TIndicator &indicator : Profile.Indicators) {
            // A flagged row is set in bold throughout, so it stands out in black and white print.
            Sheet.SetFont(8, indicator.Flagged);
            Sheet.Text(QRectF(Margin, y + 0.5, 56, IndicatorRow), indicator.Name, wrapped);
            Sheet.Text(QRectF(value, y + 0.5, 40, IndicatorRow), indicator.Shown, wrapped);
            Sheet.SetFont(7.5, indicator.Flagged);
            // A flagged indicator shows its note; one that is not flagged shows the rule it was
            // held against.
            Sheet.Text(QRectF(mark, y + 0.5, Margin + Width - mark, IndicatorRow),
                       indicator.Flagged
                           ? QStringLiteral("ОТМЕЧЕНО: ") + indicator.Note
                           : QStringLiteral("нет (") + indicator.Rule + QLatin1Char(')'),
                       wrapped);
            y += IndicatorRow;
            Sheet.Line(Margin, y, Margin + Width, y, Rule, 0.1);
        }
        return y + 6;
    }

    // The last block of the report, so it returns no y. Its 1.5 mm and the line height are counted
    // in the constructor's sum for what follows the table.
    void ProvenanceBlock(double y)
    {
        Sheet.Line(Margin, y, Margin + Width, y, Rule, 0.2);
        Sheet.SetFont(6.5, false);
        const QStringList lines = ProvenanceLines(Profile, Model, Provenance);
        for (int i = 0; i < lines.size(); ++i) {
            Sheet.Text(Full(y + 1.5 + ProvenanceLine * i, ProvenanceLine), lines[i]);
        }
    }

    // Whose report each page is, and which page of how many.
    void Footer(int page, int count)
    {
        Sheet.SetFont(7, false);
        // Lies from 285 to 289 mm, below Bottom, so the layout leaves no room for it. Both texts
        // share this box, one set to the left and one to the right.
        const QRectF line(Margin, Bottom + 3, Width, 4);
        Sheet.Text(line, QStringLiteral("%1 · %2 · %3")
                             .arg(ExamText::SubjectCode(Model), ExamText::SubjectName(Model),
                                  DateShown(Model.StartedAt.Date)));
        Sheet.Text(line, QStringLiteral("Страница %1 из %2").arg(page + 1).arg(count),
                   Qt::AlignRight);
    }

private:
    static QRectF Full(double y, double h) { return {Margin, y, Width, h}; }

    // The name takes 38 mm and the value 52, so a field is 90 mm wide and two fill the width
    // between the margins.
    void Field(double x, double y, const QString &name, const QString &value)
    {
        Sheet.SetFont(8, false);
        Sheet.Text(QRectF(x, y, 38, 5), name);
        Sheet.SetFont(8.5, true);
        Sheet.Text(QRectF(x + 38, y, 52, 5), value);
    }

    TSheet Sheet;
    // These refer to what TReportPages holds or refers to; a TDrawing lives only within one call
    // of Draw.
    const Scoring::TProfile &Profile;
    const TExamModel &Model;
    const TProvenance &Provenance;
    const std::vector<double> &RowHeights;
};

} // namespace

// Keeps references to profile, model and provenance, which must outlive this object and stay
// unchanged, since Draw reads them again after the layout is fixed. The corrections are its own
// copy.
TReportPages::TReportPages(const Scoring::TProfile &profile, const TExamModel &model,
                           const TProvenance &provenance,
                           std::vector<CorrectionsCsv::TCorrection> corrections)
    : Profile(profile), Model(model), Provenance(provenance), Corrections(std::move(corrections))
{
    for (const Scoring::TScaleScore &scale : Profile.Scales) {
        RowHeights.push_back(ScaleRowHeight(scale));
    }
    // The scale table goes on over as many pages as it needs, and the indicators and the
    // provenance after it, on the last page where they fit, or on one more.
    const double after =
        IndicatorsHeight() + 1.5 +
        ProvenanceLine * static_cast<double>(ProvenanceLines(Profile, Model, Provenance).size());
    const auto rows = static_cast<int>(Profile.Scales.size());
    // The first page also holds the header and the chart. With neither a demonstration frame nor
    // corrections, 267 - (40 + 73 + 15.8) leaves 138.2 mm for rows.
    double room = Bottom - Margin - (HeaderHeight() + ReportChart::Height + TableHeadHeight);
    int from = 0;
    for (;;) {
        int to = from;
        double used = 0;
        // Rows are taken whole while they fit; a row is not split between pages.
        while (to < rows && used + RowHeights[static_cast<std::size_t>(to)] <= room) {
            used += RowHeights[static_cast<std::size_t>(to)];
            ++to;
        }
        // It is not enough that the rows have run out: the indicators and provenance must fit
        // below them too. Say 20 rows of 4.8 mm on a first page with 138.2 mm leave 42.2; if the
        // rest needs 82.3, the pieces are 0 to 20, and then 20 to 20, which holds no rows and ends
        // the report.
        const bool last = to == rows && room - used >= after;
        Pieces.push_back({from, to, last});
        if (last) {
            break;
        }
        from = to;
        // Later pages have neither header nor chart, which gives 251.2 mm.
        room = Bottom - Margin - TableHeadHeight;
    }
}

double TReportPages::HeaderHeight() const
{
    // The sum of what Title, Subject and CorrectionsBlock move y by, in the order Draw calls them.
    return 15 + (Profile.Demonstration ? 10 : 0) + SubjectHeight +
           CorrectionsHeight(Corrections.size());
}

double TReportPages::IndicatorsHeight() const
{
    // Title, explanation, column heads, the rows and the gap before the provenance, as Indicators
    // steps through them.
    return 7 + 5 + RowHeight + IndicatorRow * static_cast<double>(Profile.Indicators.size()) + 6;
}

void TReportPages::Draw(QPainter &painter, int page, double dpi) const
{
    // page must lie in 0 to Count() - 1, as it indexes Pieces unchecked. The painter's pen, brush,
    // font and rendering hint are left changed.
    painter.setRenderHint(QPainter::Antialiasing);
    const double unit = dpi / 25.4;
    // Covers the whole sheet, margins included, and so has to come before the blocks.
    painter.fillRect(QRectF(0, 0, PageWidth * unit, PageHeight * unit), Qt::white);
    TDrawing drawing(painter, dpi, Profile, Model, Provenance, RowHeights);
    const TPiece &piece = Pieces[static_cast<std::size_t>(page)];
    double y = Margin;
    if (page == 0) {
        y = drawing.Title(y);
        y = drawing.Subject(y);
        y = drawing.CorrectionsBlock(y, Corrections);
        // A second sheet over the same painter. A TSheet holds just the painter and the scale, so
        // the two do not disturb each other as long as each block sets its own font.
        TSheet sheet(painter, dpi);
        ReportChart::Draw(sheet, Profile, Margin, Width, y);
        y += ReportChart::Height;
    }
    // The first page shows the table's heads even when it has no rows; a later page without rows
    // goes straight to the indicators.
    if (piece.From < piece.To || page == 0) {
        y = drawing.Table(y, piece.From, piece.To);
    }
    // True for the last piece alone, as the constructor stops at it.
    if (piece.Ends) {
        y = drawing.Indicators(y);
        drawing.ProvenanceBlock(y);
    }
    drawing.Footer(page, Count());
}
