#include "ResumeFlow.h"

#include "Examination.h"
#include "Resumable.h"
#include "ResumeDialog.h"

#include <QMessageBox>
#include <QWidget>
#include <memory>
#include <mutex>
#include <thread>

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
    // Read on a thread of its own, which may outlive the dialog: it hands the records over only
    // while the dialog is there.
    struct TReading
    {
        std::mutex Lock;
        TResumeDialog *Dialog = nullptr;
    };
    const auto reading = std::make_shared<TReading>();
    reading->Dialog = &dialog;
    std::thread([reading, read = Results.UnfinishedReader()] {
        std::vector<TUnfinished> records = read();
        const std::lock_guard guard(reading->Lock);
        if (TResumeDialog *shown = reading->Dialog) {
            QMetaObject::invokeMethod(
                shown, [shown, records = std::move(records)] { shown->Show(records); },
                Qt::QueuedConnection);
        }
    }).detach();
    const bool picked = dialog.exec() == QDialog::Accepted;
    {
        const std::lock_guard guard(reading->Lock);
        reading->Dialog = nullptr;
    }
    // However it is left, the keyboard goes back to the window.
    window.activateWindow();
    if (!picked) {
        return;
    }
    TExamModel restored;
    std::string error;
    if (Results.Continue(dialog.Path(), restored, error)) {
        exam.Resume(restored);
        return;
    }
    // The operator's, at the start screen: no subject is at work yet.
    QMessageBox::critical(&window, window.windowTitle(), QString::fromStdString(error));
    window.activateWindow();
}
