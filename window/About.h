#pragma once

#include <QDialog>

// The box that names the program and its edition. It is shown without blocking the main
// window; its OK button hides it and signals Confirmed, on which the main window reveals the sex
// choice, which is how an examination leaves its empty start screen. Its close box only hides it.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    // Created hidden, as a window of its own that belongs to owner.
    explicit TAboutBox(QWidget &owner);

    void OKButtonClick();

signals:
    void Confirmed();

protected:
    void showEvent(QShowEvent *event) override;
    // However it is left, the keyboard goes back to its owner.
    void hideEvent(QHideEvent *event) override;
};
