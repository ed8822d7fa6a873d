#pragma once

#include <QGroupBox>

class QPlainTextEdit;
class QPushButton;

// The operator's notice gbNotice, over the lower part of the test panel, hidden until shown.
// Only the mouse removes it: neither its text nor its button takes the focus, so the subject's
// Enter, Space or Esc leave it where it is.
class TOperatorNotice : public QGroupBox
{
    Q_OBJECT

public:
    explicit TOperatorNotice(QWidget *parent);

    // In place of any other, in front of what lies below it.
    void Show(const QString &message);

private:
    QPlainTextEdit *NoticeText;
    QPushButton *BtnHideNotice;
};
