/*
 * Turns unfinished records into a list and hands back the file path of the one picked. The
 * constructor sets up an empty list with the resume button disabled; Show fills the list, and the
 * caller reads Path once the dialog is accepted. Item keeps the path in the row's data and clears
 * the flags of a row that cannot be resumed. Those flags then decide the row first selected, the
 * state of the button and what Path returns.
 */
#include "ResumeDialog.h"

#include "ExamText.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int DialogWidth = 760;
constexpr int DialogHeight = 380;
// The code's and the initials' columns at most, so that the answers counted stay in view however
// long they are; the rest is elided.
constexpr int MaxTextColumnWidth = 180;
// The two columns whose width Show limits; the start and the answers are addressed as 2 and 3.
enum TColumn
{
    CodeColumn,
    InitialsColumn,
};

// Each arg fills the lowest marker left, so the calls must keep the order of the text. Zero
// padding turns day 9, month 3, 2024 at 8:05:03 into "09.03.2024 08:05:03".
QString Started(const TLocalDateTime &at)
{
    return QStringLiteral("%1.%2.%3 %4:%5:%6")
        .arg(at.Date.Day, 2, 10, QLatin1Char('0'))
        .arg(at.Date.Month, 2, 10, QLatin1Char('0'))
        .arg(at.Date.Year, 4, 10, QLatin1Char('0'))
        .arg(at.Time.Hour, 2, 10, QLatin1Char('0'))
        .arg(at.Time.Minute, 2, 10, QLatin1Char('0'))
        .arg(at.Time.Second, 2, 10, QLatin1Char('0'));
}

// Makes a row that belongs to the caller until a tree takes it. A record with faults returns
// early, without a look at its model, and goes by its file name instead of the code.
QTreeWidgetItem *Item(const TUnfinished &unfinished)
{
    const ResultsCsv::TRecord &record = unfinished.Record;
    auto *item = new QTreeWidgetItem;
    item->setData(0, PathRole, unfinished.Path);
    if (!record.Faults.empty()) {
        const QString why = Failures::Described(record.Faults);
        item->setText(0, QFileInfo(unfinished.Path).fileName());
        // The row has space for the first line of the reason only; the tooltip gives all of it.
        item->setText(3,
                      QStringLiteral("Нельзя продолжить. ") + why.section(QLatin1Char('\n'), 0, 0));
        item->setToolTip(3, why);
        item->setFlags(Qt::NoItemFlags);
        return item;
    }
    const TExamModel &m = record.Model;
    item->setText(0, ExamText::SubjectCode(m));
    item->setText(1, TResumeDialog::Initials(ExamText::SubjectName(m)));
    item->setText(2, Started(m.StartedAt));
    item->setText(
        3, QStringLiteral("%1 из %2").arg(m.StatementsAnswered()).arg(Resource::StatementCount));
    item->setToolTip(0, QDir::toNativeSeparators(unfinished.Path));
    // The reason takes the place of the count, while code, initials and start stay, so the
    // operator can still tell which record it is.
    if (!unfinished.Unavailable.isEmpty()) {
        item->setText(3, unfinished.Unavailable);
        item->setFlags(Qt::NoItemFlags);
    }
    return item;
}

} // namespace

TResumeDialog::TResumeDialog(const QString &folder, QWidget *parent)
    : QDialog(parent), Folder(QDir::toNativeSeparators(folder))
{
    setObjectName(QStringLiteral("ResumeDialog"));
    setWindowTitle(QStringLiteral("Продолжить обследование"));
    resize(DialogWidth, DialogHeight);

    FolderLabel = new QLabel(QStringLiteral("Читается папка результатов:\n%1").arg(Folder), this);
    FolderLabel->setObjectName(QStringLiteral("FolderLabel"));

    Records = new QTreeWidget(this);
    Records->setObjectName(QStringLiteral("Records"));
    Records->setRootIsDecorated(false);
    Records->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Инициалы"),
                              QStringLiteral("Начало"), QStringLiteral("Отвечено")});
    // This call sets every column, so the two exceptions must follow it. They are Interactive
    // because a column in ResizeToContents mode would not keep the width Show gives it.
    Records->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Records->header()->setSectionResizeMode(CodeColumn, QHeaderView::Interactive);
    Records->header()->setSectionResizeMode(InitialsColumn, QHeaderView::Interactive);

    auto *buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    ResumeButton = buttons->addButton(QStringLiteral("Продолжить"), QDialogButtonBox::AcceptRole);
    ResumeButton->setObjectName(QStringLiteral("ResumeButton"));
    // Enter takes up the record picked, once there is one.
    ResumeButton->setDefault(true);
    ResumeButton->setEnabled(false);
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Records, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(Records, &QTreeWidget::currentItemChanged, this,
            [this] { ResumeButton->setEnabled(!Path().isEmpty()); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FolderLabel);
    layout->addWidget(Records);
    layout->addWidget(buttons);
    Records->setFocus();
}

// Adds to the list without clearing it, so a second call would list the records twice. With no
// records the label says so and the button stays disabled.
void TResumeDialog::Show(const std::vector<TUnfinished> &records)
{
    FolderLabel->setText(
        (records.empty() ? QStringLiteral("В папке результатов нет незаконченных обследований:\n%1")
                         : QStringLiteral("Незаконченные обследования в папке результатов:\n%1"))
            .arg(Folder));
    for (const TUnfinished &record : records) {
        Records->addTopLevelItem(Item(record));
    }
    for (const int column : {CodeColumn, InitialsColumn}) {
        // Fitted first, then cut: a column that needs 240 pixels ends at 180, one that needs 90
        // keeps 90.
        Records->resizeColumnToContents(column);
        Records->setColumnWidth(column, std::min(Records->columnWidth(column), MaxTextColumnWidth));
    }
    setProperty("read", true);
    // The latest interruption is the likeliest to be taken up.
    for (int i = Records->topLevelItemCount() - 1; i >= 0; --i) {
        // The search runs from the end, so it counts on the records coming oldest first, and it
        // skips rows that cannot be picked.
        if (Records->topLevelItem(i)->flags() & Qt::ItemIsEnabled) {
            Records->setCurrentItem(Records->topLevelItem(i));
            break;
        }
    }
    // Covers the case where no row could be selected and so no change of row was signalled.
    ResumeButton->setEnabled(!Path().isEmpty());
    Records->setFocus();
}

// A letter counts when the character before it is not one, so a hyphen starts a new word too:
// "Анна-Мария К." gives "А.М.К.". Working on whole code points keeps a letter stored as a
// surrogate pair in one piece. An empty name gives an empty string.
QString TResumeDialog::Initials(const QString &name)
{
    QString initials;
    bool inWord = false;
    for (const char32_t c : name.toUcs4()) {
        const bool letter = QChar::isLetter(c);
        if (letter && !inWord) {
            const char32_t upper = QChar::toUpper(c);
            initials += QString::fromUcs4(&upper, 1) + QLatin1Char('.');
        }
        inWord = letter;
    }
    return initials;
}

// A current row that is disabled counts as none picked, which is what keeps the resume button off
// for it.
QString TResumeDialog::Path() const
{
    const QTreeWidgetItem *item = Records->currentItem();
    return item && (item->flags() & Qt::ItemIsEnabled) ? item->data(0, PathRole).toString()
                                                       : QString();
}
