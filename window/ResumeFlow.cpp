#include "ResumeFlow.h"

#include "Background.h"
#include "Examination.h"
#include "Resumable.h"
#include "ResumeDialog.h"

#include <QMessageBox>
#include <QWidget>

TResumeFlow::TResumeFlow(TResumable &results) : Results(results) {}

bool TResumeFlow::Open(const TExamination &exam)
{
    return exam.Model().Stage == stStart;
}

void TResumeFlow::Choose(QWidget &window, TExamination &exam)
{
    // The system menu keeps its entries on Windows: the command may come later than it should.
    if (!Open(exam)) {
        return;
    }
    TResumeDialog dialog(Results.ResultsFolder(), &window);
    bool picked = false;
    {
        // Read on a thread of its own, which may outlive the dialog.
        const TBackground reading(
            dialog, Results.UnfinishedReader(),
            std::function<void(std::vector<TUnfinished>)>(
                [&dialog](const std::vector<TUnfinished> &records) { dialog.Show(records); }));
        picked = dialog.exec() == QDialog::Accepted;
    }
    // However it is left, the keyboard goes back to the window.
    window.activateWindow();
    if (!picked) {
        return;
    }
    const TOutcome<TExamModel> restored = Results.Continue(dialog.Path());
    if (restored) {
        exam.Resume(*restored);
        return;
    }
    // The operator's, at the start screen: no subject is at work yet.
    QMessageBox::critical(&window, window.windowTitle(), restored.Failure().Message);
    window.activateWindow();
}
