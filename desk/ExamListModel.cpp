/*
 * Keeps the examinations as table rows and answers views with display text, sort values, fonts,
 * colours and tooltips. Change and Remove edit Rows; Reindex rebuilds what is derived from them:
 * the path lookup, the rows of each code and the retest numbers. These hold row positions, so they
 * must be rebuilt whenever rows are added or removed. The scale columns come from the ids given to
 * SetScales, while their values come from each row's own scores.
 */
#include "ExamListModel.h"

#include "Resource.h"

#include <QColor>
#include <QFont>
#include <QSet>
#include <algorithm>
#include <cmath>

void TExamListModel::SetScales(const QStringList &ids)
{
    // A full reset, because the number of columns changes with the ids.
    beginResetModel();
    ScaleIds = ids;
    endResetModel();
}

// Merges rows by path: a known path replaces its row in place, an unknown one is appended. Rows
// absent from the argument stay; taking them out is left to Remove.
void TExamListModel::Change(const TExamRows &rows)
{
    if (Rows.isEmpty()) {
        // A source's first listing, taken whole as it was told.
        if (!rows.isEmpty()) {
            beginInsertRows({}, 0, static_cast<int>(rows.size()) - 1);
            Rows = rows;
            // Done before endInsertRows, since views may ask for the retest column as soon as they
            // hear of the rows.
            Reindex();
            endInsertRows();
        }
        return;
    }
    QList<TExamRow> added;
    // Only a row that is another code, examination, start or damage renumbers retests: a row
    // that moves on (more answers, its scores) leaves them, and the index, as they are.
    bool moved = false;
    // Told as one range: a source completing its whole list at once tells every row again.
    qsizetype first = Rows.size();
    qsizetype last = -1;
    for (const TExamRow &row : rows) {
        const int at = Index.value(row.Path, -1);
        if (at < 0) {
            // New rows wait here, so Rows does not grow and Index stays right throughout the loop.
            added << row;
            continue;
        }
        TExamRow &was = Rows[at];
        moved = moved || was.Code != row.Code || was.ExaminationId != row.ExaminationId ||
                was.StartedEpoch != row.StartedEpoch ||
                (was.Status == TExamRow::TStatus::Damaged) !=
                    (row.Status == TExamRow::TStatus::Damaged);
        // Must follow the comparison above: was refers to the stored row, and its old values are
        // gone after this.
        was = row;
        first = std::min<qsizetype>(first, at);
        last = std::max<qsizetype>(last, at);
    }
    // The range spans the lowest to the highest replaced row: replacing rows 2 and 7 announces 2
    // to 7, untouched rows between them included. A last of -1 means nothing was replaced.
    if (last >= 0) {
        emit dataChanged(index(static_cast<int>(first), 0),
                         index(static_cast<int>(last), columnCount() - 1));
    }
    if (!added.isEmpty()) {
        // Appended at the end, so existing rows keep their numbers: 5 rows and 2 new ones announce
        // rows 5 to 6.
        beginInsertRows({}, Rows.size(), Rows.size() + added.size() - 1);
        Rows << added;
        Reindex();
        endInsertRows();
    } else if (moved) {
        Reindex();
    }
    // One new examination alters the text of others of its code, "1 из 2" becoming "1 из 3", so
    // the whole retest column is announced.
    if (!added.isEmpty() || moved) {
        emit dataChanged(index(0, RetestColumn), index(Rows.size() - 1, RetestColumn));
    }
}

void TExamListModel::Remove(const QStringList &paths)
{
    QList<int> at;
    for (const QString &path : paths) {
        if (const int row = Index.value(path, -1); row >= 0) {
            at << row;
        }
    }
    // Highest row first, so a removal does not shift those still to go: of rows 1 and 4, taking 1
    // first would move 4 to 3. Paths not listed were skipped above.
    std::sort(at.begin(), at.end(), std::greater<>());
    for (const int row : at) {
        beginRemoveRows({}, row, row);
        Rows.removeAt(row);
        endRemoveRows();
    }
    Reindex();
}

void TExamListModel::Clear()
{
    beginResetModel();
    Rows.clear();
    Index.clear();
    endResetModel();
}

// Rebuilds all the lookups from Rows in one pass, then sorts each code's rows by start and numbers
// them.
void TExamListModel::Reindex()
{
    Index.clear();
    Index.reserve(Rows.size());
    ByCode.clear();
    // A copy of a record (another file of the same examination) is no retest.
    QSet<std::pair<QString, QString>> examinations;
    examinations.reserve(Rows.size());
    for (int i = 0; i < Rows.size(); ++i) {
        const TExamRow &row = Rows[i];
        Index.insert(row.Path, i);
        // A damaged row can be found by path but joins no code's list, so it keeps number 0.
        if (row.Status == TExamRow::TStatus::Damaged) {
            continue;
        }
        // Without an examination id copies cannot be told apart, so each such row counts as an
        // examination. With one, the first row in list order counts and later ones of the same
        // code and id keep 0.
        if (row.ExaminationId.isEmpty()) {
            ByCode[row.Code] << i;
        } else if (const auto examination = std::pair(row.Code, row.ExaminationId);
                   !examinations.contains(examination)) {
            examinations.insert(examination);
            ByCode[row.Code] << i;
        }
    }
    RetestNumber.fill(0, Rows.size());
    // If row 4 started at 100 and row 1 at 50, the list becomes 1, 4, and row 1 gets number 1, row
    // 4 number 2.
    for (QList<int> &rows : ByCode) {
        std::sort(rows.begin(), rows.end(),
                  [this](int a, int b) { return Rows[a].StartedEpoch < Rows[b].StartedEpoch; });
        for (int i = 0; i < rows.size(); ++i) {
            RetestNumber[rows[i]] = i + 1;
        }
    }
}

QList<int> TExamListModel::Retests(const QString &code) const
{
    return ByCode.value(code);
}

int TExamListModel::Retest(const TExamRow &row) const
{
    // An unknown path gives position -1, for which QList::value returns 0, the same as for a copy
    // or a damaged row.
    return RetestNumber.value(Index.value(row.Path, -1));
}

QString TExamListModel::SexShown(std::int8_t sex)
{
    return sex == 0 ? QStringLiteral("м") : sex == 1 ? QStringLiteral("ж") : QString();
}

QString TExamListModel::StatusShown(const TExamRow &row)
{
    switch (row.Status) {
    case TExamRow::TStatus::Finished:
        return QStringLiteral("закончено");
    case TExamRow::TStatus::InProgress:
        // The statement now faced is the one after the last answered: 12 answers show 13.
        return QStringLiteral("идёт: утверждение %1").arg(row.Answered + 1);
    case TExamRow::TStatus::Interrupted:
        return QStringLiteral("прервано на утверждении %1").arg(row.Answered + 1);
    case TExamRow::TStatus::Damaged:
        return QStringLiteral("повреждено: ") + row.Fault;
    }
    return {};
}

int TExamListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int TExamListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FirstScaleColumn + static_cast<int>(ScaleIds.size());
}

QVariant TExamListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    // Must keep the order of TColumn, since a section number indexes it directly. Later sections
    // index the scales: FirstScaleColumn + 2 takes the third id.
    static const QStringList heads = {
        QStringLiteral("Код"),      QStringLiteral("Фамилия, инициалы"),
        QStringLiteral("Пол"),      QStringLiteral("Возраст"),
        QStringLiteral("Начало"),   QStringLiteral("Длительность"),
        QStringLiteral("Отвечено"), QStringLiteral("Состояние"),
        QStringLiteral("Повтор"),   QStringLiteral("Отметки"),
    };
    return section < FirstScaleColumn ? heads.value(section)
                                      : ScaleIds.value(section - FirstScaleColumn);
}

QVariant TExamListModel::Shown(const TExamRow &row, int column) const
{
    switch (column) {
    case CodeColumn:
        return row.Code;
    case NameColumn:
        return row.Name;
    case SexColumn:
        return SexShown(row.Sex);
    case AgeColumn:
        return row.Age ? QVariant(*row.Age) : QVariant();
    case StartedColumn:
        // Sixteen characters of an ISO date and time reach the minutes; the T between them becomes
        // a space.
        return row.Started.left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
    case DurationColumn: {
        if (row.Answered == 0) {
            return {};
        }
        // Rounded to whole seconds before splitting, so the seconds part stays below 60: 125.4
        // gives "2:05". Minutes do not roll over into hours: 3725 gives "62:05".
        const long long seconds = std::llround(row.DurationSeconds);
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    case AnsweredColumn:
        return row.Status == TExamRow::TStatus::Damaged ? QVariant() : QVariant(row.Answered);
    case StatusColumn:
        return StatusShown(row);
    case RetestColumn: {
        const qsizetype count = ByCode.value(row.Code).size();
        // An undamaged row numbered 0 was passed over by Reindex as another file of an examination
        // already counted.
        if (Retest(row) == 0 && row.Status != TExamRow::TStatus::Damaged) {
            return QStringLiteral("копия");
        }
        return count > 1 ? QStringLiteral("%1 из %2").arg(Retest(row)).arg(count) : QString();
    }
    case FlagsColumn:
        return row.Scores && !row.Scores->Flagged.isEmpty()
                   ? QStringLiteral("⚑ %1").arg(row.Scores->Flagged.size())
                   : QString();
    default: {
        const int scale = column - FirstScaleColumn;
        // A row's scores may hold fewer scales than there are columns; those cells stay empty, as
        // for an unscored row. A dash marks a scale that was scored but has no T value.
        if (!row.Scores || scale >= static_cast<int>(row.Scores->T.size())) {
            return {};
        }
        const std::optional<int> &t = row.Scores->T[static_cast<std::size_t>(scale)];
        return t ? QVariant(*t) : QVariant(QStringLiteral("—"));
    }
    }
}

// Gives numbers where the shown text would sort wrongly: as text, "10:00" comes before "9:00". A
// missing age, score or flag count becomes -1.
QVariant TExamListModel::SortKey(const TExamRow &row, int column) const
{
    switch (column) {
    case StartedColumn:
        return row.StartedEpoch;
    case DurationColumn:
        return row.DurationSeconds;
    case AgeColumn:
        return row.Age.value_or(-1);
    case AnsweredColumn:
        return row.Answered;
    case StatusColumn:
        // Groups by status first, then by answers within it: status value 1 with 40 answers gives
        // 1040. This holds while the answers stay below 1000.
        return static_cast<int>(row.Status) * 1000 + row.Answered;
    case RetestColumn:
        return Retest(row);
    case FlagsColumn:
        // Unscored rows stay apart from scored ones without flags, -1 against 0.
        return row.Scores ? static_cast<int>(row.Scores->Flagged.size()) : -1;
    default:
        if (column >= FirstScaleColumn) {
            const QVariant t = Shown(row, column);
            // Shown returns an int just for a present T value; the dash and the empty cell both
            // become -1, so the column compares numbers with numbers.
            return t.typeId() == QMetaType::Int ? t : QVariant(-1);
        }
        return Shown(row, column);
    }
}

QVariant TExamListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Rows.size()) {
        return {};
    }
    const TExamRow &row = Rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return Shown(row, index.column());
    case SortRole:
        return SortKey(row, index.column());
    case PathRole:
        return row.Path;
    case Qt::ToolTipRole:
        if (index.column() == FlagsColumn && row.Scores) {
            return row.Scores->Flagged.join(QLatin1Char('\n'));
        }
        // A fault in the corrections takes precedence over the note that data were corrected; the
        // path is the fallback.
        if (!row.CorrectionsFault.isEmpty()) {
            return QStringLiteral("Исправления не применены: ") + row.CorrectionsFault;
        }
        return row.Corrected ? QStringLiteral("Данные исправлены") : row.Path;
    case Qt::FontRole:
        // Italic marks the code, name, sex and age cells of a corrected row.
        if (row.Corrected && (index.column() <= SexColumn || index.column() == AgeColumn)) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        return row.Status == TExamRow::TStatus::Damaged || !row.CorrectionsFault.isEmpty()
                   ? QVariant(QColor(0xB0, 0x20, 0x20))
                   : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() >= AgeColumn && index.column() != StatusColumn &&
                       index.column() != StartedColumn
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    default:
        return {};
    }
}
