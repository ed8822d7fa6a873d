/*
 * Narrows and orders the examination list for display. Each setter stores one criterion and has
 * the rows tested again; a row is shown when it passes them all, and an unset criterion lets every
 * row pass.
 */
#include "ExamFilter.h"

#include "ExamListModel.h"

TExamFilter::TExamFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(TExamListModel::SortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortLocaleAware(true);
    setDynamicSortFilter(true);
}

void TExamFilter::SetText(const QString &text)
{
    Text = text.trimmed();
    invalidateRowsFilter();
}

void TExamFilter::SetDates(const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    From = from;
    To = to;
    invalidateRowsFilter();
}

void TExamFilter::SetStatus(const std::optional<TExamRow::TStatus> &status)
{
    Status = status;
    invalidateRowsFilter();
}

void TExamFilter::SetFlag(TFlag flag)
{
    Flag = flag;
    invalidateRowsFilter();
}

bool TExamFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // The cast is unchecked, so the source model must be a TExamListModel.
    const auto *list = static_cast<const TExamListModel *>(sourceModel());
    const TExamRow &row = list->Row(sourceRow);
    if (!Text.isEmpty() && !row.Code.contains(Text, Qt::CaseInsensitive) &&
        !row.Name.contains(Text, Qt::CaseInsensitive)) {
        return false;
    }
    if (From || To) {
        const QDate day = QDate::fromString(row.Started.left(10), Qt::ISODate);
        // With either bound set, a row whose start has no readable date is hidden; both bounds are
        // inclusive.
        if (!day.isValid() || (From && day < *From) || (To && day > *To)) {
            return false;
        }
    }
    if (Status && row.Status != *Status) {
        return false;
    }
    // An unscored row counts as not flagged.
    const bool flagged = row.Scores && !row.Scores->Flagged.isEmpty();
    return Flag == TFlag::Any || (Flag == TFlag::Flagged) == flagged;
}
