/*
 * Builds the desk's menu bar and turns what the dialogs return into calls that do the work:
 * OpenFolders, OpenDatabase, LoadKey and ExportSelection. MakeMenus is run from the constructor
 * and adds the examinations menu itself. The Choose methods only gather input, and a cancelled
 * dialog leaves everything as it was. Source and Open, shared with the rest of the window, supply
 * what some of the dialogs start from.
 */
#include "DeskWindow.h"
#include "SelectionTasks.h"
#include "StoreSource.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// The desk's menus and the dialogs they open.

void TDeskWindow::MakeMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QAction *open =
        file->addAction(QStringLiteral("&Открыть папку…"), this, &TDeskWindow::ChooseFolder);
    open->setObjectName(QStringLiteral("openFolder"));
    open->setShortcut(QKeySequence::Open);
    QAction *database = file->addAction(QStringLiteral("Открыть &базу данных…"), this,
                                        &TDeskWindow::ChooseDatabase);
    database->setObjectName(QStringLiteral("openDatabase"));
    QAction *key = file->addAction(QStringLiteral("&Ключ шкал…"), this, &TDeskWindow::ChooseKey);
    key->setObjectName(QStringLiteral("scaleKey"));
    // Source is null until a folder or database is opened, and nothing here disables the action
    // before that, so the check is made at the click.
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
    // Comes last, so that this menu stands after the file menu.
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

void TDeskWindow::ChooseExport()
{
    // No scale key is asked for here, unlike in Ready: ExportSelection passes ScaleKey on as it
    // is, null or not.
    if (!Source || SelectedPaths().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Экспорт"),
                                 QStringLiteral("Выберите обследования в списке."));
        return;
    }
    // Lives on the stack and owns its boxes through the layout, so they can still be read after
    // exec and go with it on return.
    QDialog choice(this);
    choice.setObjectName(QStringLiteral("exportOptions"));
    choice.setWindowTitle(QStringLiteral("Экспорт выбранных"));
    auto *form = new QVBoxLayout(&choice);
    // Adds an unchecked box and returns it, so that its state can be read once the dialog is
    // accepted. The object name lets findChild reach it.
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
    // The options come first and the file second, so a cancel at either step exports nothing.
    // value(0) gives an empty string when Open is empty, as it is after a database was opened;
    // first() would not be valid then.
    const QString out = QFileDialog::getSaveFileName(
        this, QStringLiteral("Экспорт выбранных"), Open.value(0),
        QStringLiteral("Таблица CSV (*.csv);;Книга Excel (*.xlsx);;Файл SPSS (*.sav)"));
    if (!out.isEmpty()) {
        // The options are filled by position, so the flags must keep the order of the fields in
        // TExportOptions: two swapped bools would still compile.
        ExportSelection(out, {partial->isChecked(), mixed->isChecked(), anonymous->isChecked(),
                              longForm->isChecked()});
    }
}

void TDeskWindow::ChooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Папка с результатами"), Open.value(0));
    if (!folder.isEmpty()) {
        // The chosen folder replaces whatever was open and is not added to it.
        OpenFolders({folder});
    }
}

void TDeskWindow::ChooseDatabase()
{
    // Null when nothing is open or the source is of another kind, and the field then starts blank;
    // otherwise the present string is offered for editing. The pointer is borrowed from Source and
    // is not used after exec.
    const auto *store = dynamic_cast<const TStoreSource *>(Source.get());
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("databaseConnection"));
    ask.setWindowTitle(QStringLiteral("База данных лаборатории"));
    ask.setLabelText(QStringLiteral(
        "Строка подключения libpq или service=ИМЯ, например\n"
        "host=lab.example dbname=lab user=ivanova sslmode=verify-full\n"
        "Пароль сюда не пишется: его место в файле паролей libpq или в сертификате клиента."));
    ask.setTextValue(store ? store->Conninfo() : QString());
    ask.resize(560, ask.sizeHint().height());
    if (ask.exec() != QDialog::Accepted || ask.textValue().trimmed().isEmpty()) {
        return;
    }
    // OpenDatabase refuses a string before it switches sources, so after this warning the list on
    // screen is the one that was there.
    if (const QString why = OpenDatabase(ask.textValue().trimmed()); !why.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("База данных не открыта"), why);
    }
}

void TDeskWindow::ChooseKey()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Ключ шкал"), {},
                                     QStringLiteral("Ключ шкал (*.txt *.csv);;Все файлы (*)"));
    // LoadKey shows its own message on refusal, so its result is not needed here.
    if (!path.isEmpty()) {
        LoadKey(path);
    }
}
