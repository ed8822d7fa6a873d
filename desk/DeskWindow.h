#pragma once

#include "ScaleKey.h"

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

// The psychologist's desk: every examination of the open results folders in one list, filtered
// and sorted, each opened in a window of its own.
class TDeskWindow : public QMainWindow
{
    Q_OBJECT

public:
    // indexFile: where the lists are remembered between runs (see TFolderIndex).
    explicit TDeskWindow(const QString &indexFile, QWidget *parent = nullptr);
    ~TDeskWindow() override;

    // Lists these folders from now on, in place of those before.
    void OpenFolders(const QStringList &folders);
    // Scores the list with the key at path; false, with the key's faults shown, when refused.
    bool LoadKey(const QString &path);

    TExamListModel &List() const { return *Model; }
    TExamFilter &Filter() const { return *Shown; }
    QTableView &Table() const { return *View; }
    const std::shared_ptr<const Scoring::TScaleKey> &Key() const { return ScaleKey; }
    const QStringList &Folders() const { return Open; }
    // The source listed now; none before a folder is opened.
    TExamSource *Examinations() const { return Source.get(); }
    // The examinations selected, in the order shown.
    QStringList SelectedPaths() const;

signals:
    // A listing has ended.
    void Listed();

private:
    void MakeMenus();
    QWidget *MakeFilterBar();
    void ApplyDates();
    void ChooseFolder();
    void ChooseKey();
    void OpenExamination(const QModelIndex &index);
    void Trouble(const QString &why);

    const QString IndexFile;
    TExamListModel *Model;
    TExamFilter *Shown;
    QTableView *View;
    QProgressBar *Progress;
    QLabel *Count;
    QLineEdit *TextFilter;
    QCheckBox *FromOn;
    QDateEdit *From;
    QCheckBox *ToOn;
    QDateEdit *To;
    QComboBox *StatusFilter;
    QComboBox *FlagFilter;
    std::unique_ptr<TExamSource> Source;
    std::shared_ptr<const Scoring::TScaleKey> ScaleKey;
    QStringList Open;
    bool Sized = false; // the columns fitted to the first rows listed
};
