#include "ProfileReport.h"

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

QByteArray Pdf(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error)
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
        TReportPages pages(profile, model, provenance);
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = QStringLiteral("не удалось начать PDF");
            return {};
        }
        for (int page = 0; page < pages.Count(); ++page) {
            if (page > 0) {
                writer.newPage();
            }
            pages.Draw(painter, page, PdfDpi);
        }
        painter.end();
    }
    if (bytes.isEmpty()) {
        error = QStringLiteral("не удалось составить PDF");
    }
    return bytes;
}

QByteArray Png(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error)
{
    TReportPages pages(profile, model, provenance);
    const int width = static_cast<int>(std::lround(TReportPages::PageWidth * PngDpi / 25.4));
    const int height = static_cast<int>(std::lround(TReportPages::PageHeight * PngDpi / 25.4));
    // The page is black, white and grey: drawn straight in one byte a pixel.
    QImage image(width, height * pages.Count(), QImage::Format_Grayscale8);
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
    QByteArray bytes = GreyPng::Encode(image);
    if (bytes.isEmpty()) {
        error = QStringLiteral("не удалось сохранить PNG");
    }
    return bytes;
}

} // namespace ProfileReport
