/*
 * Shows a page of figures in a window of its own, with the chart above the table, and sends it to
 * a printer or a PDF file. The chart, the print job and the PDF all go through TFigurePage's
 * drawing code, while the table on screen is filled separately from the same rows. Printing runs
 * on a worker thread watched by Printing, and saving runs on the calling thread.
 */
#include "FigureWindow.h"

#include "AtomicFile.h"
#include "ProfileReport.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The chart of a page, drawn by the page's own code.
class TChartView : public QWidget
{
public:
    explicit TChartView(const TFigurePage &page) : Page(page)
    {
        setObjectName(QStringLiteral("chart"));
        // Grows with the legend: three series ask for at least 326 pixels.
        setMinimumHeight(260 + 22 * static_cast<int>(page.Series.size()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Page.DrawChart(painter, QRectF(rect()).adjusted(8, 8, -8, -8));
    }

private:
    // A reference, not a copy, so the page must stay in place for as long as the view paints. The
    // window's own Figures, which is const, serves for this.
    const TFigurePage &Page;
};

} // namespace

TFigureWindow::TFigureWindow(TFigurePage page, QWidget *parent)
    : QWidget(parent, Qt::Window), Figures(std::move(page))
{
    setObjectName(QStringLiteral("figures"));
    // Closing deletes the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Figures.Title);
    // The label shows rich text, so title and notes are escaped; otherwise a "<" in them could be
    // read as markup.
    QStringList lines = {QStringLiteral("<b>%1</b>").arg(Figures.Title.toHtmlEscaped())};
    for (const QString &note : Figures.Notes) {
        lines << note.toHtmlEscaped();
    }
    auto *title = new QLabel(lines.join(QStringLiteral("<br>")));
    title->setObjectName(QStringLiteral("title"));
    auto *table = new QTableWidget(static_cast<int>(Figures.Rows.size()),
                                   static_cast<int>(Figures.Head.size()));
    table->setObjectName(QStringLiteral("table"));
    table->setHorizontalHeaderLabels(Figures.Head);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (std::size_t r = 0; r < Figures.Rows.size(); ++r) {
        for (qsizetype c = 0; c < Figures.Rows[r].size(); ++c) {
            auto *item = new QTableWidgetItem(Figures.Rows[r][c]);
            if (r < Figures.Marked.size() && Figures.Marked[r]) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    table->resizeColumnsToContents();
    auto *print = new QPushButton(QStringLiteral("Печать…"));
    print->setObjectName(QStringLiteral("print"));
    auto *pdf = new QPushButton(QStringLiteral("Сохранить как PDF…"));
    pdf->setObjectName(QStringLiteral("savePdf"));
    connect(print, &QPushButton::clicked, this, &TFigureWindow::Print);
    connect(pdf, &QPushButton::clicked, this, &TFigureWindow::ChooseAndSave);
    // Connected once here, before any job is set, so the end of a job can't be missed. The button
    // comes back whether or not the page was printed.
    connect(&Printing, &QFutureWatcher<bool>::finished, this, [this, print] {
        print->setEnabled(true);
        if (!Printing.result()) {
            QMessageBox::warning(this, QStringLiteral("Печать"),
                                 QStringLiteral("Страница не напечатана: принтер не принял её."));
        }
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pdf);
    buttons->addWidget(print);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(new TChartView(Figures), 3);
    layout->addWidget(table, 2);
    layout->addLayout(buttons);
    resize(900, 800);
}

// Blocks until a running print job has ended, so closing the window in the middle of a job waits
// for it.
TFigureWindow::~TFigureWindow()
{
    Printing.waitForFinished();
}

// Draws the whole PDF in memory first; when that fails, nothing has been written at path yet.
std::optional<TFailure> TFigureWindow::SavePdf(const QString &path) const
{
    const TOutcome<QByteArray> bytes =
        ProfileReport::PdfOf(Figures.Title, QStringLiteral("Tirvane"),
                             [this](QPagedPaintDevice &device) { return Figures.Print(device); });
    if (!bytes) {
        return bytes.Failure();
    }
    return TAtomicFile::Write(path, *bytes);
}

void TFigureWindow::Print()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setDocName(Figures.Title);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // One watcher follows one job, so the button stays off until finished turns it on again. It is
    // found by the object name given in the constructor, and the two must agree.
    findChild<QPushButton *>(QStringLiteral("print"))->setEnabled(false);
    // The job holds its own copy of the page and a share of the printer, so the worker reads
    // nothing from the window.
    Printing.setFuture(
        QtConcurrent::run([printer, page = Figures] { return page.Print(*printer); }));
}

void TFigureWindow::ChooseAndSave()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить страницу"),
                                                      {}, QStringLiteral("PDF (*.pdf)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    if (const std::optional<TFailure> why = SavePdf(path)) {
        QMessageBox::warning(this, QStringLiteral("Не сохранено"),
                             QStringLiteral("Страница не сохранена в %1: %2")
                                 .arg(QDir::toNativeSeparators(path), why->Message));
    }
}
