#pragma once

#include "ExamRow.h"

#include <QDate>
#include <QSortFilterProxyModel>
#include <optional>

// The examinations shown: by text in the code or the name, by the day they started (the
// station's own date), by status and by whether an indicator is flagged; sorted by any column.
class TExamFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum class TFlag
    {
        Any,
        Flagged,
        NotFlagged,
    };

    explicit TExamFilter(QObject *parent = nullptr);

    void SetText(const QString &text);
    void SetDates(const std::optional<QDate> &from, const std::optional<QDate> &to);
    void SetStatus(const std::optional<TExamRow::TStatus> &status);
    void SetFlag(TFlag flag);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString Text;
    std::optional<QDate> From;
    std::optional<QDate> To;
    std::optional<TExamRow::TStatus> Status;
    TFlag Flag = TFlag::Any;
};
