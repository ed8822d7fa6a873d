#pragma once

#include <QObject>

class TForm1;

// A station with no window manager has no close box: there Esc on the closing screen ends the
// program, and the station's session starts a fresh one.
class TStationExit : public QObject
{
public:
    explicit TStationExit(TForm1 &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TForm1 &Form;
};
