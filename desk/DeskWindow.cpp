#include "DeskWindow.h"

#include "ExamFilter.h"
#include "ExamListModel.h"
#include "ExamWindow.h"
#include "FigureWindow.h"
#include "Figures.h"
#include "FolderSource.h"
#include "Later.h"
#include "SelectionTasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

TDeskWindow::TDeskWindow(const QString &indexFile, QWidget *parent)
    : QMainWindow(parent), IndexFile(indexFile), Model(new TExamListModel(this)),
      Shown(new TExamFilter(this)), View(new QTableView), Progress(new QProgressBar),
      Count(new QLabel)
{
    setObjectName(QStringLiteral("desk"));
    setWindowTitle(QStringLiteral("Tirvane: рабочее место психолога"));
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
    statusBar()->addPermanentWidget(Count);
    statusBar()->addPermanentWidget(Progress);
    connect(Shown, &QAbstractItemModel::rowsInserted, this, [this] {
        Count->setText(
            QStringLiteral("показано %1 из %2").arg(Shown->rowCount()).arg(Model->rowCount()));
    });
    MakeMenus();
    resize(1200, 720);
}

TDeskWindow::~TDeskWindow() = default;

void TDeskWindow::MakeMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QAction *open =
        file->addAction(QStringLiteral("&Открыть папку…"), this, &TDeskWindow::ChooseFolder);
    open->setObjectName(QStringLiteral("openFolder"));
    open->setShortcut(QKeySequence::Open);
    QAction *key = file->addAction(QStringLiteral("&Ключ шкал…"), this, &TDeskWindow::ChooseKey);
    key->setObjectName(QStringLiteral("scaleKey"));
    QAction *recheck = file->addAction(QStringLiteral("О&бновить список"), this, [this] {
        if (Source) {
            Source->Recheck();
        }
    });
    recheck->setObjectName(QStringLiteral("recheck"));
    recheck->setShortcut(QKeySequence::Refresh);
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("В&ыход"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("quit"));
    quit->setShortcut(QKeySequence::Quit);
    MakeExaminationsMenu();
}

void TDeskWindow::MakeExaminationsMenu()
{
    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Обследования"));
    menu->setObjectName(QStringLiteral("examinationsMenu"));
    QAction *score =
        menu->addAction(QStringLiteral("&Оценить выбранные"), this, &TDeskWindow::ScoreSelection);
    score->setObjectName(QStringLiteral("score"));
    score->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // From an examination's window too, which has no menu of its own.
    score->setShortcutContext(Qt::ApplicationShortcut);
    QAction *retests = menu->addAction(QStringLiteral("&Сравнить повторные обследования"), this,
                                       &TDeskWindow::CompareRetests);
    retests->setObjectName(QStringLiteral("compareRetests"));
    QAction *summary = menu->addAction(QStringLiteral("Сводка по &группе"), this,
                                       &TDeskWindow::SummarizeSelection);
    summary->setObjectName(QStringLiteral("groupSummary"));
    menu->addSeparator();
    QAction *exporting =
        menu->addAction(QStringLiteral("&Экспорт выбранных…"), this, &TDeskWindow::ChooseExport);
    exporting->setObjectName(QStringLiteral("exportSelection"));
}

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
    auto *window = new TFigureWindow(page, this);
    window->show();
    emit FiguresShown(window);
}

void TDeskWindow::CompareRetests()
{
    if (!Ready(QStringLiteral("Повторные обследования"))) {
        return;
    }
    const QString code = Model->Row(Model->RowOf(SelectedPaths().front())).Code;
    QStringList paths;
    for (const int row : Model->Retests(code)) {
        paths << Model->Row(row).Path;
    }
    Later(
        this,
        [source = Source, paths, key = ScaleKey] {
            return SelectionTasks::Score(*source, paths, *key);
        },
        [this, code, key = ScaleKey](const SelectionTasks::TScored &scored) {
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
            if (!scored.Skipped.isEmpty()) {
                page.Notes << QStringLiteral("Не вошли: %1 (не закончены или не оценены).")
                                  .arg(scored.Skipped.size());
            }
            ShowFigures(page);
        });
}

void TDeskWindow::ChooseExport()
{
    if (!Source || SelectedPaths().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Экспорт"),
                                 QStringLiteral("Выберите обследования в списке."));
        return;
    }
    QDialog choice(this);
    choice.setObjectName(QStringLiteral("exportOptions"));
    choice.setWindowTitle(QStringLiteral("Экспорт выбранных"));
    auto *form = new QVBoxLayout(&choice);
    const auto option = [&](const QString &name, const QString &text) {
        auto *box = new QCheckBox(text);
        box->setObjectName(name);
        form->addWidget(box);
        return box;
    };
    QCheckBox *partial =
        option(QStringLiteral("includePartial"), QStringLiteral("С незаконченными обследованиями"));
    QCheckBox *mixed = option(QStringLiteral("allowMixed"),
                              QStringLiteral("Записи разных наборов утверждений вместе"));
    QCheckBox *anonymous =
        option(QStringLiteral("withoutNames"), QStringLiteral("Без фамилий и путей к записям"));
    QCheckBox *longForm =
        option(QStringLiteral("long"), QStringLiteral("Строка на каждый ответ (длинная таблица)"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Дальше…"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, &choice, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &choice, &QDialog::reject);
    form->addWidget(buttons);
    if (choice.exec() != QDialog::Accepted) {
        return;
    }
    const QString out = QFileDialog::getSaveFileName(
        this, QStringLiteral("Экспорт выбранных"), Open.value(0),
        QStringLiteral("Таблица CSV (*.csv);;Книга Excel (*.xlsx);;Файл SPSS (*.sav)"));
    if (!out.isEmpty()) {
        ExportSelection(out, {partial->isChecked(), mixed->isChecked(), anonymous->isChecked(),
                              longForm->isChecked()});
    }
}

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
            if (!exported.SummaryFailure.isEmpty()) {
                lines << QStringLiteral("Сводка не записана в %1: %2")
                             .arg(QDir::toNativeSeparators(exported.Summary),
                                  exported.SummaryFailure);
            }
            statusBar()->showMessage(
                written ? QStringLiteral("Таблица записана: %1").arg(QDir::toNativeSeparators(out))
                        : QStringLiteral("Таблица не записана"),
                15000);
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
    Later(
        this, [paths, key = ScaleKey] { return SelectionTasks::ScoreFiles(paths, *key); },
        [this](const std::pair<QStringList, bool> &outcome) {
            const auto &[lines, all] = outcome;
            if (Source) {
                Source->Recheck();
            }
            statusBar()->showMessage(
                all ? QStringLiteral("Оценено: %1").arg(lines.size())
                    : QStringLiteral("Оценены не все обследования: подробности в окне"),
                15000);
            emit Scored(lines, all);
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

void TDeskWindow::ApplyDates()
{
    Shown->SetDates(FromOn->isChecked() ? std::optional(From->date()) : std::nullopt,
                    ToOn->isChecked() ? std::optional(To->date()) : std::nullopt);
}

void TDeskWindow::OpenFolders(const QStringList &folders)
{
    Source.reset();
    Model->Clear();
    Sized = false;
    Open = folders;
    if (folders.isEmpty()) {
        return;
    }
    setWindowTitle(QStringLiteral("Tirvane: %1")
                       .arg(QDir::toNativeSeparators(folders.join(QStringLiteral(", ")))));
    auto source = std::make_shared<TFolderSource>(folders, IndexFile);
    connect(source.get(), &TExamSource::RowsChanged, Model, &TExamListModel::Change);
    connect(source.get(), &TExamSource::RowsGone, Model, &TExamListModel::Remove);
    connect(source.get(), &TExamSource::Trouble, this, &TDeskWindow::Trouble);
    connect(source.get(), &TExamSource::Progress, this, [this](int done, int total) {
        Progress->setRange(0, std::max(total, 1));
        Progress->setValue(done);
        Progress->setVisible(done < total);
    });
    connect(source.get(), &TExamSource::Listed, this, [this] {
        Progress->hide();
        if (!Sized && Model->rowCount() > 0) {
            Sized = true;
            View->resizeColumnsToContents();
            // A long fault or name is read in its tooltip, not by scrolling.
            for (int column = 0; column < Model->columnCount(); ++column) {
                View->setColumnWidth(column, std::min(View->columnWidth(column), 220));
            }
        }
        Count->setText(
            QStringLiteral("показано %1 из %2").arg(Shown->rowCount()).arg(Model->rowCount()));
        emit Listed();
    });
    Source = std::move(source);
    Source->SetKey(ScaleKey);
    Source->Start();
}

bool TDeskWindow::LoadKey(const QString &path)
{
    const Scoring::TKeyFile key = Scoring::LoadScaleKey(path);
    if (!key.Faults.empty()) {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("Ключ не принят"),
            QStringLiteral("Файл ключа не принят: %1").arg(QDir::toNativeSeparators(path)),
            QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("keyRefused"));
        box.setDetailedText(Failures::Described(key.Faults));
        box.setInformativeText(Failures::Described({key.Faults.front()}));
        box.exec();
        return false;
    }
    ScaleKey = std::make_shared<const Scoring::TScaleKey>(key.Key);
    QStringList ids;
    for (const Scoring::TScale &scale : ScaleKey->Scales) {
        ids << scale.Id;
    }
    Model->SetScales(ids);
    if (Source) {
        Source->SetKey(ScaleKey);
    }
    statusBar()->showMessage(
        QStringLiteral("Ключ: %1, версия %2").arg(ScaleKey->Name, ScaleKey->Version));
    return true;
}

QStringList TDeskWindow::SelectedPaths() const
{
    QStringList paths;
    for (const QModelIndex &index : View->selectionModel()->selectedRows()) {
        paths << index.data(TExamListModel::PathRole).toString();
    }
    return paths;
}

void TDeskWindow::ChooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Папка с результатами"), Open.value(0));
    if (!folder.isEmpty()) {
        OpenFolders({folder});
    }
}

void TDeskWindow::ChooseKey()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Ключ шкал"), {},
                                     QStringLiteral("Ключ шкал (*.txt *.csv);;Все файлы (*)"));
    if (!path.isEmpty()) {
        LoadKey(path);
    }
}

void TDeskWindow::OpenExamination(const QModelIndex &index)
{
    if (!Source) {
        return;
    }
    auto *window =
        new TExamWindow(Source, index.data(TExamListModel::PathRole).toString(), ScaleKey, this);
    window->show();
}

void TDeskWindow::Trouble(const QString &why)
{
    statusBar()->showMessage(why, 15000);
}
