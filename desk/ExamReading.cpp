/*
 * Opens one examination, decides whether it can be scored and, if so, computes its profile and
 * draws the report pages as images. The result is a self-contained value that a worker thread can
 * hand to the window. When scoring is refused, NotScored says why and Pages stays empty.
 */
#include "ExamReading.h"

#include "ReportPages.h"

#include <QCoreApplication>
#include <QPainter>
#include <cmath>

TExamReading TExamReading::Of(const TExamSource &source, const QString &path,
                              const std::shared_ptr<const Scoring::TScaleKey> &key,
                              double dotsPerInch)
{
    TExamReading reading;
    reading.Exam = source.Open(path);
    const ResultsCsv::TRecord &record = reading.Exam.Record;
    reading.Provenance.ProgramVersion = QCoreApplication::applicationVersion();
    reading.Provenance.StatementsSource = record.StatementsSource;
    reading.Provenance.StatementsSha256 = record.StatementsSha256;
    // Checked before anything else about scoring, so a damaged record is reported as such even
    // when no key is chosen.
    if (!record.Faults.empty()) {
        reading.NotScored =
            QStringLiteral("Запись повреждена: ") + Failures::Described(record.Faults);
        return reading;
    }
    if (!key) {
        reading.NotScored = QStringLiteral("Ключ шкал не выбран: Файл → Ключ шкал…");
    } else if (record.Model.StatementsAnswered() < Resource::StatementCount) {
        reading.NotScored = QStringLiteral("Обследование не закончено: отвечено %1 из %2.")
                                .arg(record.Model.StatementsAnswered())
                                .arg(Resource::StatementCount);
    } else if (!key->StatementsSha256.isEmpty() &&
               record.StatementsSha256 != key->StatementsSha256) {
        reading.NotScored =
            QStringLiteral("Ключ составлен для других утверждений, чем в этой записи.");
    } else {
        reading.Profile = Scoring::Score(record.Model, *key);
        const TReportPages pages(*reading.Profile, record.Model, reading.Provenance,
                                 reading.Exam.Corrections);
        const auto dots = [dotsPerInch](double mm) {
            // Millimetres to pixels at 25.4 mm an inch: 254 mm at 110 dpi gives 1100.
            return static_cast<int>(std::lround(mm * dotsPerInch / 25.4));
        };
        // A resolution of 0 skips the drawing but keeps the profile.
        for (int page = 0; dotsPerInch > 0 && page < pages.Count(); ++page) {
            QImage image(dots(TReportPages::PageWidth), dots(TReportPages::PageHeight),
                         QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            pages.Draw(painter, page, dotsPerInch);
            // Painting ends before the image is copied into the list.
            painter.end();
            reading.Pages << image;
        }
    }
    return reading;
}
