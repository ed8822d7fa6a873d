/*
 * Shows one examination in its own window: the report pages, the answers and buttons to print,
 * save and correct. Load reads and scores on a worker thread; when that ends, Current is replaced
 * and Show rebuilds the window from it. Printing, saving and correcting all work from Current, so
 * they use what was last read. A change told by the source, or a correction written, leads back to
 * Load.
 */
#include "ExamWindow.h"

#include "AnswersTable.h"
#include "AtomicFile.h"
#include "CorrectionDialog.h"
#include "Counted.h"
#include "ExamText.h"
#include "Later.h"
#include "ProfileReport.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The report on screen a little larger than on paper.
constexpr double ScreenDpi = 110;

} // namespace

TExamWindow::TExamWindow(std::shared_ptr<TExamSource> source, const QString &path,
                         std::shared_ptr<const Scoring::TScaleKey> key, QWidget *parent)
    : QWidget(parent, Qt::Window), Source(std::move(source)), ExamPath(path), Key(std::move(key)),
      Tabs(new QTabWidget), PagesBox(new QWidget), PagesLayout(new QVBoxLayout(PagesBox)),
      Notice(new QLabel), Answers(new TAnswersTable)
{
    setObjectName(QStringLiteral("examination"));
    // Closing the window deletes it, which runs the waiting destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QDir::toNativeSeparators(path));
    Notice->setObjectName(QStringLiteral("notice"));
    Notice->setWordWrap(true);
    Notice->setText(QStringLiteral("Запись читается…"));

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("report"));
    scroll->setWidget(PagesBox);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignHCenter);
    PagesLayout->setAlignment(Qt::AlignHCenter);
    Tabs->setObjectName(QStringLiteral("tabs"));
    Tabs->addTab(scroll, QStringLiteral("Отчёт"));
    Tabs->addTab(Answers, QStringLiteral("Ответы"));

    PrintButton = new QPushButton(QStringLiteral("Печать…"));
    PrintButton->setObjectName(QStringLiteral("print"));
    PdfButton = new QPushButton(QStringLiteral("Сохранить как PDF…"));
    PdfButton->setObjectName(QStringLiteral("savePdf"));
    CorrectButton = new QPushButton(QStringLiteral("Исправить данные…"));
    CorrectButton->setObjectName(QStringLiteral("correct"));
    PrintButton->setShortcut(QKeySequence::Print);
    PdfButton->setShortcut(QKeySequence::Save);
    connect(PrintButton, &QPushButton::clicked, this, &TExamWindow::Print);
    connect(PdfButton, &QPushButton::clicked, this, &TExamWindow::SavePdf);
    connect(CorrectButton, &QPushButton::clicked, this, &TExamWindow::Correct);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CorrectButton);
    buttons->addStretch();
    buttons->addWidget(PdfButton);
    buttons->addWidget(PrintButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Notice);
    layout->addWidget(Tabs, 1);
    layout->addLayout(buttons);
    resize(1000, 900);

    connect(&Reader, &QFutureWatcher<TExamReading>::finished, this, [this] {
        // Runs in the window's thread, so Current and the widgets are touched there and not by the
        // worker.
        Current = Reader.result();
        Show();
        // The flag is cleared before Load, so a change arriving during the new reading can set it
        // again.
        if (ReadAgain) {
            ReadAgain = false;
            Load();
        }
    });
    connect(&Printer, &QFutureWatcher<bool>::finished, this, [this] {
        PrintButton->setEnabled(true);
        emit Printed(Printer.result());
        if (!Printer.result()) {
            QMessageBox::warning(this, QStringLiteral("Печать"),
                                 QStringLiteral("Отчёт не напечатан: принтер не принял его."));
        }
    });
    // A change can concern many rows; one match on this window's path is enough, and the rest are
    // not looked at.
    connect(Source.get(), &TExamSource::RowsChanged, this, [this](const TExamRows &rows) {
        for (const TExamRow &row : rows) {
            if (row.Path == ExamPath) {
                Load();
                return;
            }
        }
    });
    // Called last, once the watchers are connected, so the end of the first reading cannot be
    // missed.
    Load();
}

// Blocks until a running reading or print job ends, so neither outlives the window; a slow source
// therefore delays its destruction.
TExamWindow::~TExamWindow()
{
    Reader.waitForFinished();
    Printer.waitForFinished();
}

// Keeps one reading at a time. Requests made meanwhile collapse into a single flag: three changes
// during a reading cause one more reading, which starts after the present one and so sees them
// all.
void TExamWindow::Load()
{
    if (Reader.isRunning()) {
        ReadAgain = true;
        return;
    }
    // The worker gets its own copies of the shared pointers and the path, and so does not reach
    // into the window.
    Reader.setFuture(QtConcurrent::run([source = Source, path = ExamPath, key = Key] {
        return TExamReading::Of(*source, path, key, ScreenDpi);
    }));
}

void TExamWindow::Show()
{
    // takeAt gives up ownership of the layout item, and the item does not own its label, so both
    // are deleted here. Without this, pages of the previous reading would stay above the new ones.
    while (QLayoutItem *item = PagesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QImage &page : Current.Pages) {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("page"));
        // Converted here because QPixmap belongs to the GUI thread; the worker delivers QImage.
        label->setPixmap(QPixmap::fromImage(page));
        PagesLayout->addWidget(label);
    }
    QStringList notes;
    const TOpenedExam &exam = Current.Exam;
    // The fault comes first: when corrections could not be applied, the notice must not say that
    // the data were corrected.
    if (!exam.CorrectionsFault.isEmpty()) {
        notes << QStringLiteral("Исправления не применены, запись показана как есть: ") +
                     exam.CorrectionsFault;
    } else if (exam.Corrected()) {
        notes << QStringLiteral("Данные исправлены (%1).")
                     .arg(Resource::Counted(static_cast<int>(exam.Corrections.size()),
                                            "исправление", "исправления", "исправлений"));
    }
    if (!Current.Profile) {
        notes << Current.NotScored;
    }
    Notice->setText(notes.join(QLatin1Char('\n')));
    Notice->setVisible(!notes.isEmpty());
    const bool readable = exam.Record.Faults.empty();
    Answers->Show(exam.Record.Model,
                  readable && exam.Record.StatementsSource == TProvenance::BuiltInSource);
    // A reload can finish while a report is printing; the second condition keeps it from enabling
    // the button in the middle of the job.
    PrintButton->setEnabled(Current.Profile.has_value() && !Printer.isRunning());
    PdfButton->setEnabled(Current.Profile.has_value());
    // Correcting needs a readable record but no profile, so an unfinished examination can be
    // corrected too.
    CorrectButton->setEnabled(readable);
    setWindowTitle(QStringLiteral("%1 — %2").arg(ExamText::SubjectCode(exam.Record.Model),
                                                 QDir::toNativeSeparators(ExamPath)));
    // Emitted after every widget is up to date, so a listener sees the new state.
    emit Loaded();
}

// Printed follows every call: at once with false when there is no profile, otherwise when the job
// ends.
void TExamWindow::PrintTo(std::shared_ptr<QPrinter> printer)
{
    if (!Current.Profile) {
        emit Printed(false);
        return;
    }
    PrintButton->setEnabled(false);
    // The job owns the printer jointly and holds a copy of the reading, so a reload during
    // printing does not change what goes on paper.
    Printer.setFuture(QtConcurrent::run([printer = std::move(printer), reading = Current] {
        return ProfileReport::Paint(*printer, *reading.Profile, reading.Exam.Record.Model,
                                    reading.Provenance, reading.Exam.Corrections);
    }));
}

void TExamWindow::Print()
{
    // Shared, because the job started by PrintTo goes on using the printer after this method has
    // returned.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // Places the origin at the corner of the paper and not of the printable area.
    printer->setFullPage(true);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setDocName(
        QStringLiteral("Профиль %1").arg(ExamText::SubjectCode(Current.Exam.Record.Model)));
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (dialog.exec() == QDialog::Accepted) {
        PrintTo(printer);
    }
}

// Empty means written. Otherwise the failure comes from one of three steps: no profile, with
// NotScored as its message, making the PDF, or writing the file.
std::optional<TFailure> TExamWindow::SaveReportPdf(const QString &path) const
{
    if (!Current.Profile) {
        return TFailure{Current.NotScored};
    }
    const TOutcome<QByteArray> bytes = ProfileReport::Pdf(
        *Current.Profile, Current.Exam.Record.Model, Current.Provenance, Current.Exam.Corrections);
    if (!bytes) {
        return bytes.Failure();
    }
    return TAtomicFile::Write(path, *bytes);
}

void TExamWindow::SavePdf()
{
    // Proposes the record's own folder and the subject's code as the file name.
    const QString suggested = QFileInfo(ExamPath).dir().filePath(
        ExamText::SubjectCode(Current.Exam.Record.Model) + QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить отчёт"),
                                                      suggested, QStringLiteral("PDF (*.pdf)"));
    // An empty path means the user cancelled, which is no failure.
    if (path.isEmpty()) {
        return;
    }
    if (const std::optional<TFailure> why = SaveReportPdf(path)) {
        QMessageBox::warning(this, QStringLiteral("Отчёт не сохранён"),
                             QStringLiteral("Отчёт не сохранён в %1: %2")
                                 .arg(QDir::toNativeSeparators(path), why->Message));
    }
}

void TExamWindow::Correct()
{
    TCorrectionDialog dialog(Current.Exam.Record.Model, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Written off the main thread: the lab's store may be slow to answer, or not answer at all.
    Later(
        this,
        [source = Source, path = ExamPath, correction = dialog.Correction()] {
            return source->Correct(path, correction);
        },
        [this](const QString &why) {
            // An empty string is success; otherwise it is the reason shown, and the window keeps
            // what it had.
            if (!why.isEmpty()) {
                QMessageBox::warning(this, QStringLiteral("Исправление не записано"), why);
                return;
            }
            // Read again so that the report, answers and notice reflect the correction. If the
            // source announces the same change during that reading, Load just marks one more.
            Load();
        });
}
