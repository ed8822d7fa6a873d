#pragma once

#include "ScaleKey.h"
#include "SelectionTasks.h"

#include <QMainWindow>
#include <memory>

class QComboBox;
class QDateEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;
class TExamFilter;
class TExamListModel;
class TExamSource;
class TFigureWindow;
namespace SelectionTasks {
struct TExportOptions;
}
struct TFigurePage;

// The psychologist's desk: every examination of the open results folders or of the lab's store
// in one list, filtered and sorted, each opened in a window of its own.
class TDeskWindow : public QMainWindow
{
    Q_OBJECT

public:
    // indexFile: where the lists are remembered between runs (see TFolderIndex).
    explicit TDeskWindow(const QString &indexFile, QWidget *parent = nullptr);
    ~TDeskWindow() override;

    // Lists these folders from now on, in place of those before.
    void OpenFolders(const QStringList &folders);
    // Lists the lab's store from now on, connecting as conninfo says; why it is refused (a
    // password in it, a string that cannot be read), or empty.
    QString OpenDatabase(const QString &conninfo);
    // Scores the list with the key at path; false, with the key's faults shown, when refused.
    bool LoadKey(const QString &path);

    TExamListModel &List() const { return *Model; }
    TExamFilter &Filter() const { return *Shown; }
    QTableView &Table() const { return *View; }
    const std::shared_ptr<const Scoring::TScaleKey> &Key() const { return ScaleKey; }
    const QStringList &Folders() const { return Open; }
    // The source listed now; none before a folder is opened.
    const std::shared_ptr<TExamSource> &Examinations() const { return Source; }
    // The examinations selected, in the order shown.
    QStringList SelectedPaths() const;
    // Scores the selection with the key and writes the scores and the report beside each
    // record, off the main thread; Scored tells a line per examination.
    void ScoreSelection();
    // The selected examination's retests on one page, and the selection's group summary, each
    // in a window of its own that FiguresShown tells of.
    void CompareRetests();
    void SummarizeSelection();
    // The selection in one table at out, and its group summary beside it; Exported tells how.
    void ExportSelection(const QString &out, const SelectionTasks::TExportOptions &options);

signals:
    // A listing has ended.
    void Listed();
    void Scored(const QStringList &lines, bool all);
    void FiguresShown(TFigureWindow *window);
    void Exported(const QStringList &lines, bool written);

private:
    void MakeMenus();
    void MakeExaminationsMenu();
    QWidget *MakeFilterBar();
    void ApplyDates();
    void ChooseFolder();
    void ChooseDatabase();
    // Lists source from now on, in place of the one before, titled as what.
    void Use(std::shared_ptr<TExamSource> source, const QString &what);
    void ChooseKey();
    void OpenExamination(const QModelIndex &index);
    void Trouble(const QString &why);
    // "показано N из M": the rows the filter lets through, of all listed.
    void ShowCount();
    void ChooseExport();
    void ShowFigures(const TFigurePage &page);
    // The key and a selection there are, or false with the user told what is missing.
    bool Ready(const QString &what);

    const QString IndexFile;
    TExamListModel *Model;
    TExamFilter *Shown;
    QTableView *View;
    QProgressBar *Progress;
    QLabel *Count;
    QLabel *SourceState;
    QLineEdit *TextFilter;
    QCheckBox *FromOn;
    QDateEdit *From;
    QCheckBox *ToOn;
    QDateEdit *To;
    QComboBox *StatusFilter;
    QComboBox *FlagFilter;
    // Shared with the windows and the work that read from it.
    std::shared_ptr<TExamSource> Source;
    std::shared_ptr<const Scoring::TScaleKey> ScaleKey;
    QStringList Open;
    bool Sized = false; // the columns fitted to the first rows listed
};
