/*
 * Fills a read-only table with one row for each statement answered, taking the answer and time
 * from an examination's model. The constructor lays out the columns once, and Show can be called
 * again to put another examination in their place.
 */
#include "AnswersTable.h"

#include "ExamModel.h"
#include "ExamText.h"
#include "StatementText.h"

#include <QHeaderView>

TAnswersTable::TAnswersTable(QWidget *parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("answers"));
    setColumnCount(4);
    setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Утверждение"),
                               QStringLiteral("Ответ"), QStringLiteral("Время, с")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void TAnswersTable::Show(const TExamModel &model, bool builtIn)
{
    const int left = model.StatementsAnswered();
    // Each statement as the subject read it, in the form of the subject's sex.
    const StatementText::TForm form = StatementText::FormFor(model.SubjectSex);
    // Comes before the cells, which must lie inside the table; a shorter record drops the surplus
    // rows.
    setRowCount(left);
    for (int n = 1; n <= left; ++n) {
        const auto cell = [](const QString &text, bool right) {
            auto *item = new QTableWidgetItem(text);
            if (right) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            return item;
        };
        // Statements count from 1 and rows from 0, so statement 1 goes to row 0 but reads
        // Responses[1]. The table owns its items and deletes the one a new item replaces.
        setItem(n - 1, 0, cell(QString::number(n), true));
        // For a record made with other statements the number does not tell the wording, so the
        // cell stays blank.
        setItem(
            n - 1, 1,
            cell(builtIn ? ExamText::Statement(Resource::Statement(n), form) : QString(), false));
        setItem(
            n - 1, 2,
            cell(model.Responses[n].Answer ? QStringLiteral("Да") : QStringLiteral("Нет"), false));
        setItem(n - 1, 3, cell(QString::number(model.Responses[n].ResponseTime, 'f', 3), true));
    }
}
