/*
 * Lays a message panel over part of its parent, built once and reused: Show replaces the text, and
 * the button only hides the panel, so the last message stays in the memo until the next one.
 */
#include "OperatorNotice.h"

#include "DesignFont.h"
#include "Placing.h"
#include "WidgetFactory.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

using namespace WidgetFactory;

namespace {

constexpr int NoticeMargin = 6;

} // namespace

TOperatorNotice::TOperatorNotice(QWidget *parent)
    : QGroupBox(QStringLiteral(" Сообщение для оператора "), parent)
{
    setObjectName(QStringLiteral("gbNotice"));
    setGeometry(28, 432, 968, 244);
    StyleCaption(this, DesignFont(Arial, 19));
    // It covers what lies below it whole.
    setAutoFillBackground(true);
    NoticeText = Memo(this, "mNotice", QRect(14, 28, 940, 170), DesignFont(SansSerif, 15), {});
    NoticeText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    NoticeText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    NoticeText->document()->setDocumentMargin(NoticeMargin);
    // The text can still be selected and copied with the mouse.
    NoticeText->setFocusPolicy(Qt::NoFocus);
    BtnHideNotice = Place<QPushButton>(this, "BtnHideNotice", QRect(754, 206, 200, 28),
                                       QStringLiteral("Скрыть сообщение"));
    BtnHideNotice->setFont(DesignFont(SansSerif, 15));
    BtnHideNotice->setFocusPolicy(Qt::NoFocus);
    BtnHideNotice->setAutoDefault(false);
    connect(BtnHideNotice, &QPushButton::clicked, this, &QWidget::hide);
    // Hidden explicitly, it stays out of sight when the parent is shown, until Show is called.
    hide();
}

void TOperatorNotice::Show(const QString &message)
{
    NoticeText->setPlainText(message);
    show();
    // Siblings created after this panel are stacked above it and would otherwise cover the
    // message.
    raise();
}
