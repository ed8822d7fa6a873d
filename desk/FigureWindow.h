#pragma once

#include "Failure.h"
#include "FigurePage.h"

#include <QFutureWatcher>
#include <QWidget>
#include <optional>

// A page of figures on screen, as it prints: its chart and its table, printed through the
// system's dialog or saved as PDF.
class TFigureWindow : public QWidget
{
    Q_OBJECT

public:
    TFigureWindow(TFigurePage page, QWidget *parent = nullptr);
    ~TFigureWindow() override;

    const TFigurePage &Page() const { return Figures; }
    // The page as PDF at path, by the atomic route; why not, or nothing when it is saved.
    std::optional<TFailure> SavePdf(const QString &path) const;

private:
    void Print();
    void ChooseAndSave();

    const TFigurePage Figures;
    QFutureWatcher<bool> Printing;
};
