#include "ProfileReport.h"

#include "Indicators.h"
#include "ResultsCsv.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace ProfileReport {

namespace {

constexpr double PageWidth = 210;  // mm
constexpr double PageHeight = 297; // mm
constexpr double Margin = 15;
constexpr double Width = PageWidth - 2 * Margin;
constexpr double Bottom = PageHeight - Margin;
constexpr double RowHeight = 4.8;
constexpr double IndicatorRow = 7; // two lines
constexpr double ChartHeight = 64;
constexpr int PdfDpi = 300;
constexpr int PngDpi = 150;
const QColor Ink(Qt::black);
const QColor BandFill(0xE4, 0xE4, 0xE4);
const QColor Rule(0x99, 0x99, 0x99);

QString Ru(const std::string &text)
{
    return QString::fromStdString(text);
}

QString SexShown(std::int8_t sex)
{
    return sex == 0   ? QStringLiteral("мужской")
           : sex == 1 ? QStringLiteral("женский")
                      : QStringLiteral("не указан");
}

QString Minutes(double seconds)
{
    const long long whole = std::llround(seconds);
    return whole >= 3600 ? QStringLiteral("%1 ч %2 мин").arg(whole / 3600).arg(whole % 3600 / 60)
                         : QStringLiteral("%1 мин %2 с").arg(whole / 60).arg(whole % 60);
}

QString Shown(const TLocalDateTime &at)
{
    return ResultsCsv::IsoDate(at.Date) + QStringLiteral(" %1:%2 (UTC%3)")
                                              .arg(at.Time.Hour, 2, 10, QLatin1Char('0'))
                                              .arg(at.Time.Minute, 2, 10, QLatin1Char('0'))
                                              .arg(ResultsCsv::UtcOffset(at.UtcOffsetMinutes));
}

// Draws the pages on a device of dpi dots per inch, in millimetres.
class TPages
{
public:
    TPages(const Scoring::TProfile &profile, const TExamModel &model, const TProvenance &provenance,
           const TCorrections &corrections)
        : Profile(profile), Model(model), Provenance(provenance), Corrections(corrections)
    {
        // The scale table goes on over as many pages as it needs, and the indicators and the
        // provenance after it, on the last page where they fit, or on one more.
        const double after = IndicatorsHeight() + ProvenanceHeight();
        const auto rows = static_cast<int>(Profile.Scales.size());
        double room = Bottom - Margin - (Header() + ChartBlock() + TableHead());
        int from = 0;
        for (;;) {
            const int fit = static_cast<int>(room / RowHeight);
            const int to = std::min(rows, from + fit);
            const bool last = to == rows && room - (to - from) * RowHeight >= after;
            Pieces.push_back({from, to, last});
            if (last) {
                break;
            }
            from = to;
            room = Bottom - Margin - TableHead();
        }
    }

    int Count() const { return static_cast<int>(Pieces.size()); }

    void Draw(QPainter &painter, int page, double dpi)
    {
        P = &painter;
        Unit = dpi / 25.4;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 0, PageWidth * Unit, PageHeight * Unit), Qt::white);
        const TPiece &piece = Pieces[static_cast<std::size_t>(page)];
        double y = Margin;
        if (page == 0) {
            y = Title(y);
            y = Subject(y);
            y = CorrectionsBlock(y);
            y = Chart(y);
        }
        if (piece.From < piece.To || page == 0) {
            y = Table(y, piece.From, piece.To);
        }
        if (piece.Ends) {
            y = IndicatorTable(y);
            ProvenanceBlock(y);
        }
        Font(7, false);
        Text(QRectF(Margin, Bottom + 3, Width, 4),
             QStringLiteral("Страница %1 из %2").arg(page + 1).arg(Count()), Qt::AlignRight);
    }

private:
    // The heights the blocks below take, in millimetres, as they draw them.
    double Header() const
    {
        return 15 + (Profile.Demonstration ? 10 : 0) + 25 + CorrectionsHeight();
    }
    double CorrectionsHeight() const
    {
        return Corrections.empty() ? 0 : 6 + 4 * static_cast<double>(Corrections.size()) + 3;
    }
    static double ChartBlock() { return 7 + ChartHeight + 2; }
    static double TableHead() { return 7 + RowHeight + 4; }
    double IndicatorsHeight() const
    {
        return 7 + 5 + RowHeight + IndicatorRow * static_cast<double>(Profile.Indicators.size()) +
               6;
    }
    static double ProvenanceHeight() { return 1.5 + 4 * 4; }

    QRectF R(double x, double y, double w, double h) const
    {
        return {x * Unit, y * Unit, w * Unit, h * Unit};
    }
    QPointF Pt(double x, double y) const { return {x * Unit, y * Unit}; }

    void Font(double points, bool bold)
    {
        QFont font;
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(points);
        font.setBold(bold);
        P->setFont(font);
    }

    void Text(const QRectF &mm, const QString &text, int flags = Qt::AlignLeft)
    {
        P->setPen(Ink);
        const QRectF box = R(mm.x(), mm.y(), mm.width(), mm.height());
        const QString fitted = (flags & Qt::TextWordWrap)
                                   ? text
                                   : QFontMetricsF(P->font(), P->device())
                                         .elidedText(text, Qt::ElideRight, box.width());
        P->drawText(box, flags | Qt::AlignVCenter, fitted);
    }

    void Line(double x1, double y1, double x2, double y2, const QColor &color, double width)
    {
        P->setPen(QPen(color, width * Unit));
        P->drawLine(Pt(x1, y1), Pt(x2, y2));
    }

    double Title(double y)
    {
        Font(15, true);
        Text(R0(y, 8), QStringLiteral("Профиль по шкалам"));
        Font(9, false);
        Text(
            R0(y + 8, 5),
            QStringLiteral("Ключ: %1, версия %2").arg(Ru(Profile.KeyName), Ru(Profile.KeyVersion)));
        y += 15;
        if (Profile.Demonstration) {
            P->setPen(QPen(Ink, 0.6 * Unit));
            P->setBrush(Qt::NoBrush);
            P->drawRect(R(Margin, y, Width, 8));
            Font(9, true);
            Text(QRectF(Margin + 3, y, Width - 6, 8),
                 QStringLiteral("ДЕМОНСТРАЦИЯ: шкалы, ключ и нормы выдуманы и не имеют "
                                "психологического смысла."));
            y += 10;
        }
        return y;
    }

    QRectF R0(double y, double h) const { return {Margin, y, Width, h}; }

    void Field(double x, double y, const QString &name, const QString &value)
    {
        Font(8, false);
        Text(QRectF(x, y, 38, 5), name);
        Font(8.5, true);
        Text(QRectF(x + 38, y, 52, 5), value);
    }

    double Subject(double y)
    {
        const int left = Model.StatementsLeft();
        const double end =
            left > 0 ? Scoring::EpochSeconds(Model.ShownAt[static_cast<std::size_t>(left - 1)],
                                             Model.Responses[left].ResponseTime)
                     : 0;
        const double duration = end - static_cast<double>(Scoring::EpochSeconds(Model.StartedAt));
        QString birth =
            Model.BirthDate ? ResultsCsv::IsoDate(*Model.BirthDate) : QStringLiteral("не указана");
        if (Profile.Age) {
            birth += QStringLiteral(" (%1)").arg(
                Ru(Resource::Counted(*Profile.Age, "год", "года", "лет")));
        }
        Field(Margin, y, QStringLiteral("Код обследуемого"), Ru(Model.SubjectCode));
        Field(Margin + 90, y, QStringLiteral("Начало"), Shown(Model.StartedAt));
        Field(Margin, y + 5, QStringLiteral("Фамилия, инициалы"), Ru(Model.SubjectName));
        Field(Margin + 90, y + 5, QStringLiteral("Продолжительность"),
              left > 0 ? Minutes(duration) : QStringLiteral("—"));
        Field(Margin, y + 10, QStringLiteral("Пол"), SexShown(Model.SubjectSex));
        Field(Margin + 90, y + 10, QStringLiteral("Отвечено утверждений"),
              QStringLiteral("%1 из %2").arg(left).arg(Resource::StatementCount));
        Field(Margin, y + 15, QStringLiteral("Дата рождения"), birth);
        Line(Margin, y + 22, Margin + Width, y + 22, Rule, 0.2);
        return y + 25;
    }

    // The registration as corrected after the examination, and by whom: the scores are of the
    // corrected subject.
    double CorrectionsBlock(double y)
    {
        if (Corrections.empty()) {
            return y;
        }
        Font(9, true);
        Text(R0(y, 5), QStringLiteral("Данные исправлены"));
        y += 6;
        Font(7.5, false);
        for (const CorrectionsCsv::TCorrection &c : Corrections) {
            const auto shown = [](const QString &value) {
                return value.isEmpty() ? QStringLiteral("не указано")
                                       : QStringLiteral("«%1»").arg(value);
            };
            Text(R0(y, 4), QStringLiteral("%1: %2 → %3; причина: %4 (%5, %6)")
                               .arg(CorrectionsCsv::FieldShown(c.Field), shown(c.Old), shown(c.New),
                                    c.Reason.simplified(), c.Account, c.At));
            y += 4;
        }
        Line(Margin, y + 1.5, Margin + Width, y + 1.5, Rule, 0.2);
        return y + 3;
    }

    // T scores of every scale on one line, the key's bands shaded, the 50 line drawn.
    double Chart(double y)
    {
        Font(10, true);
        Text(R0(y, 6), QStringLiteral("Профиль (T-баллы)"));
        y += 7;
        int low = 20;
        int high = 90;
        for (const Scoring::TScaleScore &scale : Profile.Scales) {
            if (scale.T) {
                low = std::min(low, (*scale.T - 5) / 10 * 10);
                high = std::max(high, (*scale.T + 14) / 10 * 10);
            }
        }
        const double left = Margin + 10;
        const double width = Width - 10;
        const double top = y + 2;
        const double height = ChartHeight - 20;
        const auto at = [&](double t) { return top + height * (high - t) / (high - low); };
        for (const Scoring::TBand &band : Profile.Bands) {
            const double from = std::clamp<double>(band.Low, low, high);
            const double to = std::clamp<double>(band.High, low, high);
            P->fillRect(R(left, at(to), width, at(from) - at(to)), BandFill);
        }
        Font(7, false);
        for (int t = low; t <= high; t += 10) {
            Line(left, at(t), left + width, at(t), t == 50 ? Ink : Rule, t == 50 ? 0.45 : 0.12);
            Text(QRectF(Margin, at(t) - 2, 8, 4), QString::number(t), Qt::AlignRight);
        }
        P->setPen(QPen(Ink, 0.25 * Unit));
        P->setBrush(Qt::NoBrush);
        P->drawRect(R(left, top, width, height));

        const auto count = static_cast<int>(Profile.Scales.size());
        const double step = width / std::max(count, 1);
        QPainterPath path;
        bool drawing = false;
        for (int i = 0; i < count; ++i) {
            const Scoring::TScaleScore &scale = Profile.Scales[static_cast<std::size_t>(i)];
            const double x = left + step * (i + 0.5);
            Font(count > 14 ? 6 : 7.5, true);
            Text(QRectF(x - step / 2, top + height + 1, step, 4), Ru(scale.Id), Qt::AlignHCenter);
            // A name under its identifier where there is room for one.
            if (step >= 14 || !scale.T) {
                Font(count > 14 ? 5.5 : 7, false);
                Text(QRectF(x - step / 2, top + height + 4.5, step, 4),
                     scale.T ? Ru(scale.Name) : QStringLiteral("нет нормы"), Qt::AlignHCenter);
            }
            if (!scale.T) {
                drawing = false;
                continue;
            }
            const QPointF point = Pt(x, at(*scale.T));
            if (drawing) {
                path.lineTo(point);
            } else {
                path.moveTo(point);
            }
            drawing = true;
        }
        P->setPen(QPen(Ink, 0.5 * Unit));
        P->drawPath(path);
        for (int i = 0; i < count; ++i) {
            const Scoring::TScaleScore &scale = Profile.Scales[static_cast<std::size_t>(i)];
            if (!scale.T) {
                continue;
            }
            const double x = left + step * (i + 0.5);
            P->setPen(Qt::NoPen);
            P->setBrush(Ink);
            P->drawEllipse(Pt(x, at(*scale.T)), 1.1 * Unit, 1.1 * Unit);
            Font(7, true);
            Text(QRectF(x - step / 2, at(*scale.T) - 6, step, 4), QString::number(*scale.T),
                 Qt::AlignHCenter);
        }
        QStringList bands;
        for (const Scoring::TBand &band : Profile.Bands) {
            bands << QStringLiteral("%1–%2").arg(band.Low).arg(band.High);
        }
        Font(7, false);
        Text(QRectF(left, top + height + 10, width, 4),
             QStringLiteral("Серым — полосы T %1; жирная линия — T = 50 (среднее нормативной "
                            "группы). Без нормы T-балл не вычисляется.")
                 .arg(bands.join(QStringLiteral(", "))));
        return y + ChartHeight + 2;
    }

    double Table(double y, int from, int to)
    {
        Font(10, true);
        Text(R0(y, 6), from == 0 ? QStringLiteral("Шкалы") : QStringLiteral("Шкалы (продолжение)"));
        y += 7;
        const double columns[] = {Margin,      Margin + 20,  Margin + 64,
                                  Margin + 84, Margin + 104, Margin + 122};
        const double widths[] = {19, 43, 18, 18, 12, Margin + Width - columns[5]};
        const QString heads[] = {
            QStringLiteral("Обозн."),     QStringLiteral("Шкала"),
            QStringLiteral("Сырой балл"), QStringLiteral("Утверждений"),
            QStringLiteral("T"),          QStringLiteral("Норма или почему её нет")};
        Font(7.5, true);
        for (int c = 0; c < 6; ++c) {
            Text(QRectF(columns[c], y, widths[c], RowHeight), heads[c],
                 c >= 2 && c <= 4 ? Qt::AlignRight : Qt::AlignLeft);
        }
        y += RowHeight;
        Line(Margin, y, Margin + Width, y, Ink, 0.3);
        for (int i = from; i < to; ++i) {
            const Scoring::TScaleScore &scale = Profile.Scales[static_cast<std::size_t>(i)];
            Font(8, false);
            Text(QRectF(columns[0], y, widths[0], RowHeight), Ru(scale.Id));
            Text(QRectF(columns[1], y, widths[1], RowHeight), Ru(scale.Name));
            Text(QRectF(columns[2], y, widths[2], RowHeight), QString::number(scale.Raw),
                 Qt::AlignRight);
            Text(QRectF(columns[3], y, widths[3], RowHeight), QString::number(scale.Keyed),
                 Qt::AlignRight);
            Font(8, true);
            Text(QRectF(columns[4], y, widths[4], RowHeight),
                 scale.T ? QString::number(*scale.T) : QStringLiteral("—"), Qt::AlignRight);
            // A reason too long for the column takes two smaller lines.
            const QString norm = scale.T ? Ru(scale.NormGroupShown) : Ru(scale.NoNorm);
            Font(7.5, false);
            if (QFontMetricsF(P->font(), P->device()).horizontalAdvance(norm) > widths[5] * Unit) {
                Font(6, false);
                Text(QRectF(columns[5], y, widths[5], RowHeight), norm,
                     Qt::AlignLeft | Qt::TextWordWrap);
            } else {
                Text(QRectF(columns[5], y, widths[5], RowHeight), norm);
            }
            y += RowHeight;
            Line(Margin, y, Margin + Width, y, Rule, 0.1);
        }
        return y + 4;
    }

    double IndicatorTable(double y)
    {
        Font(10, true);
        Text(R0(y, 6), QStringLiteral("Как проходило обследование"));
        y += 7;
        Font(7.5, false);
        Text(R0(y, 4), QStringLiteral("Показатели описывают ответы, а не обследуемого; отметка "
                                      "означает лишь, что значение вышло за порог."));
        y += 5;
        Font(7.5, true);
        const double value = Margin + 58;
        const double mark = Margin + 100;
        Text(QRectF(Margin, y, 56, RowHeight), QStringLiteral("Показатель"));
        Text(QRectF(value, y, 40, RowHeight), QStringLiteral("Значение"));
        Text(QRectF(mark, y, Margin + Width - mark, RowHeight), QStringLiteral("Отметка"));
        y += RowHeight;
        Line(Margin, y, Margin + Width, y, Ink, 0.3);
        const int wrapped = Qt::AlignLeft | Qt::TextWordWrap;
        for (const Scoring::TIndicator &indicator : Profile.Indicators) {
            Font(8, indicator.Flagged);
            Text(QRectF(Margin, y, 56, IndicatorRow), Ru(indicator.Name), wrapped);
            Text(QRectF(value, y, 40, IndicatorRow), Ru(indicator.Shown), wrapped);
            Font(7.5, indicator.Flagged);
            Text(QRectF(mark, y, Margin + Width - mark, IndicatorRow),
                 indicator.Flagged
                     ? QStringLiteral("ОТМЕЧЕНО: ") + Ru(indicator.Note)
                     : QStringLiteral("нет (") + Ru(indicator.Rule) + QLatin1Char(')'),
                 wrapped);
            y += IndicatorRow;
            Line(Margin, y, Margin + Width, y, Rule, 0.1);
        }
        return y + 6;
    }

    void ProvenanceBlock(double y)
    {
        Line(Margin, y, Margin + Width, y, Rule, 0.2);
        Font(6.5, false);
        const QString statements = Provenance.StatementsSource == TProvenance::BuiltInSource
                                       ? QStringLiteral("встроенные")
                                       : Provenance.StatementsSource;
        const QStringList lines = {
            QStringLiteral("Программа: Tirvane %1").arg(Provenance.ProgramVersion),
            QStringLiteral("Утверждения: %1, контрольная сумма %2")
                .arg(statements, Provenance.StatementsSha256),
            QStringLiteral("Ключ: %1, версия %2, контрольная сумма %3")
                .arg(Ru(Profile.KeyName), Ru(Profile.KeyVersion), Ru(Profile.KeySha256)),
            QStringLiteral("Идентификатор обследования: %1").arg(Ru(Model.ExaminationId)),
        };
        for (int i = 0; i < lines.size(); ++i) {
            Text(R0(y + 1.5 + 4 * i, 4), lines[i]);
        }
    }

    const Scoring::TProfile &Profile;
    const TExamModel &Model;
    const TProvenance &Provenance;
    const TCorrections &Corrections;
    // What each page holds: scale rows from..to, and whether the page ends the report.
    struct TPiece
    {
        int From = 0;
        int To = 0;
        bool Ends = false;
    };
    std::vector<TPiece> Pieces;
    QPainter *P = nullptr;
    double Unit = 1;
};

} // namespace

bool Paint(QPagedPaintDevice &device, const Scoring::TProfile &profile, const TExamModel &model,
           const TProvenance &provenance, const TCorrections &corrections)
{
    TPages pages(profile, model, provenance, corrections);
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    for (int page = 0; page < pages.Count(); ++page) {
        if (page > 0 && !device.newPage()) {
            return false;
        }
        pages.Draw(painter, page, device.logicalDpiX());
    }
    return painter.end();
}

int PageCount(const Scoring::TProfile &profile, const TExamModel &model,
              const TProvenance &provenance, const TCorrections &corrections)
{
    return TPages(profile, model, provenance, corrections).Count();
}

QImage Page(int page, double dotsPerInch, const Scoring::TProfile &profile, const TExamModel &model,
            const TProvenance &provenance, const TCorrections &corrections)
{
    TPages pages(profile, model, provenance, corrections);
    QImage image(static_cast<int>(std::lround(PageWidth * dotsPerInch / 25.4)),
                 static_cast<int>(std::lround(PageHeight * dotsPerInch / 25.4)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    if (page >= 0 && page < pages.Count()) {
        QPainter painter(&image);
        pages.Draw(painter, page, dotsPerInch);
    }
    return image;
}

QByteArray Pdf(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error, const TCorrections &corrections)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(PdfDpi);
        writer.setTitle(
            QStringLiteral("Профиль по шкалам: %1").arg(QString::fromStdString(model.SubjectCode)));
        writer.setCreator(QStringLiteral("Tirvane %1").arg(provenance.ProgramVersion));
        if (!Paint(writer, profile, model, provenance, corrections)) {
            error = QStringLiteral("не удалось начать PDF");
            return {};
        }
    }
    if (bytes.isEmpty()) {
        error = QStringLiteral("не удалось составить PDF");
    }
    return bytes;
}

QByteArray Png(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error, const TCorrections &corrections)
{
    TPages pages(profile, model, provenance, corrections);
    const int width = static_cast<int>(std::lround(PageWidth * PngDpi / 25.4));
    const int height = static_cast<int>(std::lround(PageHeight * PngDpi / 25.4));
    QImage image(width, height * pages.Count(), QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(PngDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        for (int page = 0; page < pages.Count(); ++page) {
            painter.save();
            painter.translate(0, height * page);
            pages.Draw(painter, page, PngDpi);
            painter.restore();
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The page is black, white and grey: one byte a pixel, a quarter of the bytes to compress.
    if (!image.convertToFormat(QImage::Format_Grayscale8).save(&buffer, "PNG")) {
        error = QStringLiteral("не удалось сохранить PNG");
        return {};
    }
    return bytes;
}

} // namespace ProfileReport
