/*
 * Renders the profile report as a PDF or as one tall PNG. Both leave layout and drawing to
 * TReportPages, and differ in the resolution they pass to it and in how pages are separated. Paint
 * serves paged devices, and Pdf hands it to PdfOf, which sets up the PDF writer and collects its
 * bytes.
 */
#include "ProfileReport.h"

#include "ExamText.h"
#include "GreyPng.h"
#include "ReportPages.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace ProfileReport {

namespace {

constexpr int PdfDpi = 300;
constexpr int PngDpi = 150;

} // namespace

bool Paint(QPagedPaintDevice &device, const Scoring::TProfile &profile, const TExamModel &model,
           const TProvenance &provenance, const TCorrections &corrections)
{
    const TReportPages pages(profile, model, provenance, corrections);
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    for (int page = 0; page < pages.Count(); ++page) {
        // A paged device starts on its first page, so three pages need two calls.
        if (page > 0 && !device.newPage()) {
            return false;
        }
        pages.Draw(painter, page, device.logicalDpiX());
    }
    return painter.end();
}

TOutcome<QByteArray> PdfOf(const QString &title, const QString &creator,
                           const std::function<bool(QPagedPaintDevice &)> &paint)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the drawing area is the whole sheet.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Must be set before paint runs, because Paint takes its scale from the device.
        writer.setResolution(PdfDpi);
        writer.setTitle(title);
        writer.setCreator(creator);
        if (!paint(writer)) {
            return TFailure(QStringLiteral("не удалось составить PDF"));
        }
    }
    return bytes;
}

TOutcome<QByteArray> Pdf(const Scoring::TProfile &profile, const TExamModel &model,
                         const TProvenance &provenance, const TCorrections &corrections)
{
    return PdfOf(QStringLiteral("Профиль по шкалам: %1").arg(ExamText::SubjectCode(model)),
                 QStringLiteral("Tirvane %1").arg(provenance.ProgramVersion),
                 [&](QPagedPaintDevice &device) {
                     return Paint(device, profile, model, provenance, corrections);
                 });
}

TOutcome<QByteArray> Png(const Scoring::TProfile &profile, const TExamModel &model,
                         const TProvenance &provenance, const TCorrections &corrections)
{
    const TReportPages pages(profile, model, provenance, corrections);
    // Page sizes are in millimetres: a side of 210 mm at 150 dpi gives 1240.16, rounded to 1240
    // pixels.
    const int width = static_cast<int>(std::lround(TReportPages::PageWidth * PngDpi / 25.4));
    const int height = static_cast<int>(std::lround(TReportPages::PageHeight * PngDpi / 25.4));
    // The page is black, white and grey: drawn straight in one byte a pixel.
    QImage image(width, height * pages.Count(), QImage::Format_Grayscale8);
    // 150 dots per inch are 5905.5 per metre, stored as 5906; GreyPng::Encode writes this into the
    // file.
    const int dotsPerMeter = static_cast<int>(std::lround(PngDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        for (int page = 0; page < pages.Count(); ++page) {
            // Undoes the shift after each page. Otherwise the shifts would add up, and the third
            // page would start at three page heights instead of two.
            painter.save();
            painter.translate(0, height * page);
            pages.Draw(painter, page, PngDpi);
            painter.restore();
        }
    }
    QByteArray bytes = GreyPng::Encode(image);
    if (bytes.isEmpty()) {
        return TFailure(QStringLiteral("не удалось сохранить PNG"));
    }
    return bytes;
}

} // namespace ProfileReport
