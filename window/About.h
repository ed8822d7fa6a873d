#pragma once

#include <QDialog>

class TForm1;

// The box that names the program and its edition. It is shown without blocking the main
// window; its OK button hides it and reveals the sex choice there, which is how an examination
// leaves its empty start screen. Its close box only hides it.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    // Created hidden, as a window of its own that belongs to form.
    explicit TAboutBox(TForm1 &form);

    void OKButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    // However it is left, the keyboard goes back to the main window.
    void hideEvent(QHideEvent *event) override;

private:
    TForm1 &Form;
};
