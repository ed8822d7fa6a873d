#include "DeskWindow.h"

#include "ExamFilter.h"
#include "ExamListModel.h"
#include "ExamWindow.h"
#include "FolderSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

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
    auto source = std::make_unique<TFolderSource>(folders, IndexFile);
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
                View->setColumnWidth(column, std::min(View->columnWidth(column), 260));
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
    const Scoring::TKeyFile key = Scoring::LoadScaleKey(path.toStdString());
    if (!key.Faults.empty()) {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("Ключ не принят"),
            QStringLiteral("Файл ключа не принят: %1").arg(QDir::toNativeSeparators(path)),
            QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("keyRefused"));
        box.setDetailedText(QString::fromStdString(Resource::Described(key.Faults)));
        box.setInformativeText(QString::fromStdString(Resource::Described({key.Faults.front()})));
        box.exec();
        return false;
    }
    ScaleKey = std::make_shared<const Scoring::TScaleKey>(key.Key);
    QStringList ids;
    for (const Scoring::TScale &scale : ScaleKey->Scales) {
        ids << QString::fromStdString(scale.Id);
    }
    Model->SetScales(ids);
    if (Source) {
        Source->SetKey(ScaleKey);
    }
    statusBar()->showMessage(QStringLiteral("Ключ: %1, версия %2")
                                 .arg(QString::fromStdString(ScaleKey->Name),
                                      QString::fromStdString(ScaleKey->Version)));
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
        new TExamWindow(*Source, index.data(TExamListModel::PathRole).toString(), ScaleKey, this);
    window->show();
}

void TDeskWindow::Trouble(const QString &why)
{
    statusBar()->showMessage(why, 15000);
}
