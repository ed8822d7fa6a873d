#pragma once

#include <QTableWidget>

struct TExamModel;

// The answers of one examination: each statement left, its answer and its response time.
class TAnswersTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit TAnswersTable(QWidget *parent = nullptr);
    // builtIn: the record was made with the statements built in, whose texts are shown.
    void Show(const TExamModel &model, bool builtIn);
};
