#pragma once

#include "ExamReading.h"
#include "Failure.h"

#include <QFutureWatcher>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TAnswersTable;
class TExamSource;

// One examination opened: its profile report as it prints, its answers, and what may be done
// with it (print, save the report, correct the registration, score). Read again whenever the
// source tells it changed.
class TExamWindow : public QWidget
{
    Q_OBJECT

public:
    TExamWindow(std::shared_ptr<TExamSource> source, const QString &path,
                std::shared_ptr<const Scoring::TScaleKey> key, QWidget *parent = nullptr);
    ~TExamWindow() override;

    const QString &Path() const { return ExamPath; }
    // What was read last; empty until Loaded.
    const TExamReading &Reading() const { return Current; }

    // Prints the report on printer, off the main thread; Printed tells the outcome.
    void PrintTo(std::shared_ptr<QPrinter> printer);
    // Saves the report as PDF at path by the atomic route; why not, or nothing when it is saved.
    std::optional<TFailure> SaveReportPdf(const QString &path) const;

signals:
    void Loaded();
    void Printed(bool done);

private:
    void Load();
    void Show();
    void Print();
    void SavePdf();
    void Correct();

    const std::shared_ptr<TExamSource> Source;
    const QString ExamPath;
    const std::shared_ptr<const Scoring::TScaleKey> Key;
    TExamReading Current;
    QFutureWatcher<TExamReading> Reader;
    QFutureWatcher<bool> Printer;
    bool ReadAgain = false;
    QTabWidget *Tabs;
    QWidget *PagesBox;
    QVBoxLayout *PagesLayout;
    QLabel *Notice;
    TAnswersTable *Answers;
    QPushButton *PrintButton;
    QPushButton *PdfButton;
    QPushButton *CorrectButton;
};
