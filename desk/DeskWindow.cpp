/*
 * Runs the main window: a source of examinations feeds a list model, a filter narrows it and the
 * table shows what is left. Use swaps the source and wires its signals to the list and the status
 * bar. Scoring, comparing and exporting pass the selected paths and a shared key to Later as one
 * function that works and one that reports. Source is null while nothing is open and ScaleKey is
 * null until LoadKey succeeds, so both are checked before work that cannot do without them.
 */
#include "DeskWindow.h"

#include "ExamFilter.h"
#include "ExamListModel.h"
#include "ExamWindow.h"
#include "FigureWindow.h"
#include "Figures.h"
#include "FolderSource.h"
#include "Later.h"
#include "SelectionTasks.h"
#include "StoreSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

TDeskWindow::TDeskWindow(const QString &indexFile, QWidget *parent)
    : QMainWindow(parent), IndexFile(indexFile), Model(new TExamListModel(this)),
      Shown(new TExamFilter(this)), View(new QTableView), Progress(new QProgressBar),
      Count(new QLabel), SourceState(new QLabel)
{
    setObjectName(QStringLiteral("desk"));
    setWindowTitle(QStringLiteral("Tirvane: рабочее место психолога"));
    // The table's indexes belong to Shown and not to Model, so a path is read through PathRole; a
    // table row must not be used as a row of Model.
    Shown->setSourceModel(Model);
    View->setObjectName(QStringLiteral("examinations"));
    View->setModel(Shown);
    View->setSortingEnabled(true);
    View->sortByColumn(TExamListModel::StartedColumn, Qt::DescendingOrder);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->verticalHeader()->hide();
    View->setWordWrap(false);
    View->verticalHeader()->setDefaultSectionSize(View->fontMetrics().height() + 8);
    View->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    View->horizontalHeader()->setStretchLastSection(true);
    connect(View, &QTableView::activated, this, &TDeskWindow::OpenExamination);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(MakeFilterBar());
    layout->addWidget(View);
    setCentralWidget(central);

    Progress->setObjectName(QStringLiteral("listing"));
    Progress->setMaximumWidth(240);
    Progress->hide();
    Count->setObjectName(QStringLiteral("count"));
    SourceState->setObjectName(QStringLiteral("sourceState"));
    SourceState->hide();
    statusBar()->addPermanentWidget(SourceState);
    statusBar()->addPermanentWidget(Count);
    statusBar()->addPermanentWidget(Progress);
    // Rows that come or go, in the whole list or through the filter, narrowed or widened.
    for (const QAbstractItemModel *counted :
         std::initializer_list<const QAbstractItemModel *>{Model, Shown}) {
        for (const auto changed :
             {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
            connect(counted, changed, this, &TDeskWindow::ShowCount);
        }
        connect(counted, &QAbstractItemModel::modelReset, this, &TDeskWindow::ShowCount);
    }
    MakeMenus();
    resize(1200, 720);
}

TDeskWindow::~TDeskWindow() = default;

// Guards the tasks that dereference the key: they need a key, a source and a selection. A missing
// key is named first, even when nothing is selected either.
bool TDeskWindow::Ready(const QString &what)
{
    if (ScaleKey && Source && !SelectedPaths().isEmpty()) {
        return true;
    }
    QMessageBox::information(this, what,
                             ScaleKey ? QStringLiteral("Выберите обследования в списке.")
                                      : QStringLiteral("Выберите ключ шкал: Файл → Ключ шкал…"));
    return false;
}

void TDeskWindow::ShowFigures(const TFigurePage &page)
{
    // The desk is the parent, so the window is deleted with it at the latest.
    auto *window = new TFigureWindow(page, this);
    window->show();
    emit FiguresShown(window);
}

void TDeskWindow::CompareRetests()
{
    if (!Ready(QStringLiteral("Повторные обследования"))) {
        return;
    }
    // Only the first selected path counts: its code decides the group, and the rest of the
    // selection is ignored. Ready has made sure that there is one.
    const QString code = Model->Row(Model->RowOf(SelectedPaths().front())).Code;
    QStringList paths;
    for (const int row : Model->Retests(code)) {
        // Paths go to the task and not row numbers, since rows may shift before it is done.
        paths << Model->Row(row).Path;
    }
    // The working function captures no window, and its share of source keeps that object alive
    // even if Use replaces Source meanwhile. The reporting function holds the same key, so figures
    // and scores agree even if another key is loaded in between.
    Later(
        this,
        [source = Source, paths, key = ScaleKey] {
            return SelectionTasks::Score(*source, paths, *key);
        },
        [this, code, key = ScaleKey](const SelectionTasks::TScored &scored) {
            // Three found with two skipped leaves one, which is too few to compare. Both texts go
            // into a single arg call, so a "%2" inside the code is not taken for a placeholder.
            if (scored.Examinations.size() < 2) {
                QMessageBox::information(
                    this, QStringLiteral("Повторные обследования"),
                    QStringLiteral("Для сравнения нужны хотя бы два законченных и оценённых "
                                   "обследования с кодом «%1».\n%2")
                        .arg(code, scored.Skipped.join(QLatin1Char('\n'))));
                return;
            }
            ShowFigures(Figures::Retests(code, scored.Examinations, *key));
        });
}

void TDeskWindow::SummarizeSelection()
{
    if (!Ready(QStringLiteral("Сводка по группе"))) {
        return;
    }
    // The selection is read here, at the start, and is used as it stands; a later click in the
    // table does not change the group.
    Later(
        this,
        [source = Source, paths = SelectedPaths(), key = ScaleKey] {
            return SelectionTasks::Score(*source, paths, *key);
        },
        [this, key = ScaleKey](const SelectionTasks::TScored &scored) {
            std::vector<Scoring::TProfile> profiles;
            for (const Figures::TExamination &examination : scored.Examinations) {
                profiles.push_back(examination.Profile);
            }
            TFigurePage page = Figures::Summary(Scoring::Summarize(profiles), *key);
            // With 20 selected and 3 skipped the page describes 17, and the note accounts for the
            // other 3.
            if (!scored.Skipped.isEmpty()) {
                page.Notes << QStringLiteral("Не вошли: %1 (не закончены или не оценены).")
                                  .arg(scored.Skipped.size());
            }
            ShowFigures(page);
        });
}

// Source must not be null, as the work dereferences it; ChooseExport checks that beforehand. The
// key goes on as a pointer, unlike in the scoring tasks, because it may be null.
void TDeskWindow::ExportSelection(const QString &out, const SelectionTasks::TExportOptions &options)
{
    Later(
        this,
        [source = Source, out, paths = SelectedPaths(), key = ScaleKey, options] {
            return SelectionTasks::Export(*source, out, paths, key, options);
        },
        [this, out](const SelectionTasks::TExported &exported) {
            QStringList lines = exported.Result.Lines;
            const bool written = exported.Result.Status != StudyExport::Refused &&
                                 exported.Result.Status != StudyExport::NotWritten;
            if (!exported.Result.Refusal.isEmpty()) {
                lines << exported.Result.Refusal;
            }
            // The summary is reported apart from the table: its failure adds a line and makes the
            // signal's flag false, yet the table still counts as written.
            if (!exported.SummaryFailure.isEmpty()) {
                lines << QStringLiteral("Сводка не записана в %1: %2")
                             .arg(QDir::toNativeSeparators(exported.Summary),
                                  exported.SummaryFailure);
            }
            statusBar()->showMessage(
                written ? QStringLiteral("Таблица записана: %1").arg(QDir::toNativeSeparators(out))
                        : QStringLiteral("Таблица не записана"),
                15000);
            // Sent before the box, whose exec returns only once it is closed. While the desk is
            // hidden the signal still goes out but no box opens, so nothing waits for a click.
            emit Exported(lines, written && exported.SummaryFailure.isEmpty());
            if (isVisible()) {
                QMessageBox box(written ? QMessageBox::Information : QMessageBox::Warning,
                                QStringLiteral("Экспорт"),
                                written ? QStringLiteral("Таблица записана.")
                                        : QStringLiteral("Таблица не записана."),
                                QMessageBox::Ok, this);
                box.setDetailedText(lines.join(QLatin1Char('\n')));
                box.exec();
            }
        });
}

// ScoreFiles works from paths alone, without the source, so a source that does not keep its
// records in files is turned away before the task starts.
void TDeskWindow::ScoreSelection()
{
    const QStringList paths = SelectedPaths();
    if (!ScaleKey || paths.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Оценка"),
                                 ScaleKey
                                     ? QStringLiteral("Выберите обследования в списке.")
                                     : QStringLiteral("Выберите ключ шкал: Файл → Ключ шкал…"));
        return;
    }
    if (Source && !Source->InFiles()) {
        QMessageBox::information(
            this, QStringLiteral("Оценка"),
            QStringLiteral("Файлы оценки пишутся рядом с записями в папке, а записи базы данных "
                           "лаборатории не файлы этого компьютера. Баллы видны в списке и в окне "
                           "обследования; таблица с баллами — Обследования → Экспорт выбранных…"));
        return;
    }
    Later(
        this, [paths, key = ScaleKey] { return SelectionTasks::ScoreFiles(paths, *key); },
        [this](const std::pair<QStringList, bool> &outcome) {
            const auto &[lines, all] = outcome;
            // The source may have been closed since the task began, hence the check. The recheck
            // lets the list take in the score files just written.
            if (Source) {
                Source->Recheck();
            }
            statusBar()->showMessage(
                all ? QStringLiteral("Оценено: %1").arg(lines.size())
                    : QStringLiteral("Оценены не все обследования: подробности в окне"),
                15000);
            emit Scored(lines, all);
            // Full success is told in the status bar only; the box is kept for details of what
            // went wrong.
            if (!all && isVisible()) {
                QMessageBox box(QMessageBox::Warning, QStringLiteral("Оценка"),
                                QStringLiteral("Оценены не все обследования."), QMessageBox::Ok,
                                this);
                box.setDetailedText(lines.join(QLatin1Char('\n')));
                box.exec();
            }
        });
}

QWidget *TDeskWindow::MakeFilterBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("filters"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    TextFilter = new QLineEdit;
    TextFilter->setObjectName(QStringLiteral("textFilter"));
    TextFilter->setPlaceholderText(QStringLiteral("Код или фамилия"));
    TextFilter->setClearButtonEnabled(true);
    connect(TextFilter, &QLineEdit::textChanged, Shown, &TExamFilter::SetText);
    row->addWidget(TextFilter, 2);

    // on and edit are references to member pointers, so the two calls below set FromOn, From, ToOn
    // and To. The date is set before its signal is connected; otherwise ApplyDates, which reads
    // all four, could run while the second pair does not exist yet.
    const auto dateEdit = [this, row](const QString &name, const QString &label, QCheckBox *&on,
                                      QDateEdit *&edit) {
        on = new QCheckBox(label);
        on->setObjectName(name + QStringLiteral("On"));
        edit = new QDateEdit(QDate::currentDate());
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setEnabled(false);
        connect(on, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        connect(on, &QCheckBox::toggled, this, &TDeskWindow::ApplyDates);
        connect(edit, &QDateEdit::dateChanged, this, &TDeskWindow::ApplyDates);
        row->addWidget(on);
        row->addWidget(edit);
    };
    dateEdit(QStringLiteral("fromDate"), QStringLiteral("с"), FromOn, From);
    dateEdit(QStringLiteral("toDate"), QStringLiteral("по"), ToOn, To);

    StatusFilter = new QComboBox;
    StatusFilter->setObjectName(QStringLiteral("statusFilter"));
    // Has no item data, so currentData is invalid for it and the status filter is lifted; the
    // other entries carry their enum value.
    StatusFilter->addItem(QStringLiteral("Все состояния"));
    StatusFilter->addItem(QStringLiteral("Закончено"), int(TExamRow::TStatus::Finished));
    StatusFilter->addItem(QStringLiteral("Идёт"), int(TExamRow::TStatus::InProgress));
    StatusFilter->addItem(QStringLiteral("Прервано"), int(TExamRow::TStatus::Interrupted));
    StatusFilter->addItem(QStringLiteral("Повреждено"), int(TExamRow::TStatus::Damaged));
    connect(StatusFilter, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant status = StatusFilter->currentData();
        Shown->SetStatus(status.isValid()
                             ? std::optional(static_cast<TExamRow::TStatus>(status.toInt()))
                             : std::nullopt);
    });
    row->addWidget(StatusFilter);

    FlagFilter = new QComboBox;
    FlagFilter->setObjectName(QStringLiteral("flagFilter"));
    FlagFilter->addItem(QStringLiteral("С отметками и без"), int(TExamFilter::TFlag::Any));
    FlagFilter->addItem(QStringLiteral("Есть отметки"), int(TExamFilter::TFlag::Flagged));
    FlagFilter->addItem(QStringLiteral("Без отметок"), int(TExamFilter::TFlag::NotFlagged));
    connect(FlagFilter, &QComboBox::currentIndexChanged, this, [this] {
        Shown->SetFlag(static_cast<TExamFilter::TFlag>(FlagFilter->currentData().toInt()));
    });
    row->addWidget(FlagFilter);
    return bar;
}

// The bounds are independent: with only the first box ticked the range has a start and no end.
// Both are sent whichever control changed.
void TDeskWindow::ApplyDates()
{
    Shown->SetDates(FromOn->isChecked() ? std::optional(From->date()) : std::nullopt,
                    ToOn->isChecked() ? std::optional(To->date()) : std::nullopt);
}

void TDeskWindow::OpenFolders(const QStringList &folders)
{
    // Kept because the folder and export dialogs start from its first entry.
    Open = folders;
    if (folders.isEmpty()) {
        Use(nullptr, {});
        return;
    }
    Use(std::make_shared<TFolderSource>(folders, IndexFile),
        QDir::toNativeSeparators(folders.join(QStringLiteral(", "))));
}

// Returns an empty string on success and otherwise the faults on one line. The check comes before
// any change, so a refusal leaves the present source, list and Open as they were.
QString TDeskWindow::OpenDatabase(const QString &conninfo)
{
    if (const TFailures faults = TDatabase::Check(conninfo); !faults.empty()) {
        return Failures::OnOneLine(faults);
    }
    Open.clear();
    Use(std::make_shared<TStoreSource>(conninfo, IndexFile),
        QStringLiteral("база данных лаборатории (%1)").arg(conninfo));
    return {};
}

// Replaces what the desk shows: the old source is let go and the list emptied, then the new source
// is wired, given the key and started. With a null source it stops after the emptying.
void TDeskWindow::Use(std::shared_ptr<TExamSource> source, const QString &what)
{
    Source.reset();
    Model->Clear();
    Sized = false;
    SourceState->hide();
    if (!source) {
        return;
    }
    setWindowTitle(QStringLiteral("Tirvane: %1").arg(what));
    // Wired before Start, so that no early signal is lost. The lambdas below capture this and not
    // source, because a share held in the source's own connections would keep it alive.
    connect(source.get(), &TExamSource::RowsChanged, Model, &TExamListModel::Change);
    connect(source.get(), &TExamSource::RowsGone, Model, &TExamListModel::Remove);
    connect(source.get(), &TExamSource::Trouble, this, &TDeskWindow::Trouble);
    connect(source.get(), &TExamSource::State, this, [this](const QString &state) {
        SourceState->setText(state);
        SourceState->setVisible(!state.isEmpty());
    });
    connect(source.get(), &TExamSource::Progress, this, [this](int done, int total) {
        // A range of 0 to 0 would turn the bar into Qt's busy display, so total counts as at least
        // 1. At 3 of 3, or 0 of 0, done is not below total and the bar hides.
        Progress->setRange(0, std::max(total, 1));
        Progress->setValue(done);
        Progress->setVisible(done < total);
    });
    connect(source.get(), &TExamSource::Listed, this, [this] {
        Progress->hide();
        // Columns are fitted once for each source, so later listings keep the widths the user has
        // set. An empty listing leaves Sized false, and the first one with rows does the fitting.
        if (!Sized && Model->rowCount() > 0) {
            Sized = true;
            View->resizeColumnsToContents();
            // A long fault or name is read in its tooltip, not by scrolling.
            for (int column = 0; column < Model->columnCount(); ++column) {
                // The cap follows the fitting: 400 pixels become 220, while 90 stay 90.
                View->setColumnWidth(column, std::min(View->columnWidth(column), 220));
            }
        }
        ShowCount();
        emit Listed();
    });
    Source = std::move(source);
    // The parameter was moved from and is empty now, so the member is used. The key, which may
    // still be null, is set before Start so that the source has it from the outset.
    Source->SetKey(ScaleKey);
    Source->Start();
}

// A refused file changes nothing: the former key stays in use and false is returned. An accepted
// one goes to the list and to the open source, if there is one; Use hands it to sources opened
// later.
bool TDeskWindow::LoadKey(const QString &path)
{
    const TOutcome<Scoring::TScaleKey> key = Scoring::LoadScaleKey(path);
    if (!key) {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("Ключ не принят"),
            QStringLiteral("Файл ключа не принят: %1").arg(QDir::toNativeSeparators(path)),
            QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("keyRefused"));
        box.setDetailedText(Failures::Described(key.Failures()));
        box.setInformativeText(Failures::Described({key.Failure()}));
        box.exec();
        return false;
    }
    // A new object is made and the old one is not altered, so a task that still holds the former
    // key finishes with it.
    ScaleKey = std::make_shared<const Scoring::TScaleKey>(*key);
    QStringList ids;
    for (const Scoring::TScale &scale : ScaleKey->Scales) {
        ids << scale.Id;
    }
    // The list learns the scales before the source gets the key, so rows sent for the new key find
    // them in place.
    Model->SetScales(ids);
    if (Source) {
        Source->SetKey(ScaleKey);
    }
    statusBar()->showMessage(
        QStringLiteral("Ключ: %1, версия %2").arg(ScaleKey->Name, ScaleKey->Version));
    return true;
}

// Covers the rows the filter lets through. The order is the selection model's own and need not be
// the one on screen, which matters to CompareRetests, as it takes the first.
QStringList TDeskWindow::SelectedPaths() const
{
    QStringList paths;
    for (const QModelIndex &index : View->selectionModel()->selectedRows()) {
        paths << index.data(TExamListModel::PathRole).toString();
    }
    return paths;
}

// Qt raises activated on a double click or Enter, as the platform has it. The path comes from the
// index itself, so sorting and filtering do not matter.
void TDeskWindow::OpenExamination(const QModelIndex &index)
{
    if (!Source) {
        return;
    }
    auto *window =
        new TExamWindow(Source, index.data(TExamListModel::PathRole).toString(), ScaleKey, this);
    window->show();
}

// Takes both numbers afresh at each call, so it can be run after any change: with 300 rows listed
// and 12 passing the filter it shows 12 of 300.
void TDeskWindow::ShowCount()
{
    Count->setText(
        QStringLiteral("показано %1 из %2").arg(Shown->rowCount()).arg(Model->rowCount()));
}

void TDeskWindow::Trouble(const QString &why)
{
    // Shown for 15 seconds and not in a box, so a source that reports trouble repeatedly does not
    // block the desk.
    statusBar()->showMessage(why, 15000);
}
