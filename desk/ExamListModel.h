#pragma once

#include "ExamRow.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

// The examinations of a source, a row each, kept as the source tells of them. The scale columns
// follow the key's scales; a row's retest number counts the examinations of its code by start.
class TExamListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        CodeColumn,
        NameColumn,
        SexColumn,
        AgeColumn,
        StartedColumn,
        DurationColumn,
        AnsweredColumn,
        StatusColumn,
        RetestColumn,
        FlagsColumn,
        FirstScaleColumn, // then one a scale of the key
    };
    // The value a column sorts by: numbers as numbers, dates by their instant.
    static constexpr int SortRole = Qt::UserRole;
    // The row's path, for whoever acts on it.
    static constexpr int PathRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // The scales' short names, in the key's order; empty without a key.
    void SetScales(const QStringList &ids);
    const QStringList &Scales() const { return ScaleIds; }

    void Change(const TExamRows &rows);
    void Remove(const QStringList &paths);
    void Clear();

    const TExamRow &Row(int row) const { return Rows[row]; }
    int RowOf(const QString &path) const { return Index.value(path, -1); }
    // The rows of code's examinations, oldest first.
    QList<int> Retests(const QString &code) const;

    static QString StatusShown(const TExamRow &row);
    static QString SexShown(std::int8_t sex);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant Shown(const TExamRow &row, int column) const;
    QVariant SortKey(const TExamRow &row, int column) const;
    int Retest(const TExamRow &row) const;
    void Reindex();

    QList<TExamRow> Rows;
    QHash<QString, int> Index;         // by path
    QHash<QString, QList<int>> ByCode; // oldest first
    QList<int> RetestNumber;           // by row, from 1; 0 for a damaged one
    QStringList ScaleIds;
};
