/*
 * Builds the About dialog from controls at fixed positions and handles its showing and closing.
 * The constructor makes everything once; after that each show centres the dialog on its screen and
 * each hide hands activation back to the owner. OK hides the dialog first and then emits
 * Confirmed, so the owner has been asked to activate before any directly connected slot runs.
 */
#include "About.h"

#include "DesignFont.h"
#include "Placing.h"
#include "ShadowLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int ClientWidth = 298;
constexpr int ClientHeight = 225;
constexpr int DefaultFontHeight = 11;

// Ours to fill in: no real maker stands behind this edition.
const char *const MakerNotice = "Copyright © Tirvane developers";
// This and the mail address are read as Latin-1 below, so they must stay plain ASCII. The notice
// above goes through fromUtf8 because of its © sign.
const char *const MakerWeb = "https://tirvane.example.org";
const char *const MakerMail = "info@tirvane.example.org";

// A label that sizes itself to its text, however wide the font draws it, and keeps its left
// edge, or its middle when its text is centred.
QLabel *AutoSizeLabel(QWidget *parent, const char *name, QRect design, const QString &text,
                      Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = Place<QLabel>(parent, name, design, text);
    label->setAlignment(alignment | Qt::AlignTop);
    label->adjustSize();
    // Comes after adjustSize, since the new left edge depends on the final width. The design of
    // Label3 spans x 47 to 274, so its middle is 160; text 200 wide would start at 60.
    if (alignment & Qt::AlignHCenter) {
        label->move(design.center().x() - label->width() / 2, design.top());
    }
    return label;
}

// Unlike AutoSizeLabel, keeps the given geometry and centres the text inside it, so text wider
// than the label is not given more room.
QLabel *CentredLabel(QWidget *parent, const char *name, QRect geometry, const QString &text)
{
    auto *label = Place<QLabel>(parent, name, geometry, text);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

// Taking the owner by reference gives the dialog a parent from the start, which hideEvent relies
// on. The owner also deletes the dialog with itself.
TAboutBox::TAboutBox(QWidget &owner)
    : QDialog(&owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowIcon(QIcon(QStringLiteral(":/window/tirvane.png")));
    // Set before the controls are made, because they inherit this font and AutoSizeLabel measures
    // its text at once.
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), DefaultFontHeight));
    setFixedSize(ClientWidth, ClientHeight);

    auto *ok = Place<QPushButton>(this, "OKButton", QRect(111, 196, 75, 25), QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    // Parent of all the controls below, whose positions therefore count from its corner: Label1 at
    // 13, 76 stands at 21, 84 in the dialog.
    auto *panel = Place<QFrame>(this, "Panel2", QRect(8, 8, 281, 185));
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);

    const QPixmap icon(QStringLiteral(":/window/tirvane.png"));
    auto *appIcon = Place<QLabel>(panel, "AppIcon", QRect(QPoint(12, 8), icon.size()));
    appIcon->setPixmap(icon);
    appIcon->setToolTip(QStringLiteral("Click twice here!"));

    auto *webLabel =
        Place<TShadowLabel>(panel, "WebLabel", QRect(56, 10, 185, 15), QStringLiteral("Tirvane"));
    webLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    webLabel->setWordWrap(true);
    QFont bold = font();
    bold.setBold(true);
    webLabel->setFont(bold);
    webLabel->setToolTip(QStringLiteral("RX Library Web Site"));

    AutoSizeLabel(panel, "Label3", QRect(47, 24, 228, 52),
                  QStringLiteral("Опросник свойств личности\n"
                                 "Целостное психологическое  описание \n"
                                 "свойств и характеристик личности\n"
                                 "(Демо-версия)"),
                  Qt::AlignHCenter);
    AutoSizeLabel(panel, "Label1", QRect(13, 76, 62, 13), QStringLiteral(" Version 2.01"));
    AutoSizeLabel(panel, "Label2", QRect(13, 95, 176, 13), QString::fromUtf8(MakerNotice));

    auto *bevel = Place<QFrame>(panel, "Bevel1", QRect(5, 120, 271, 2));
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    CentredLabel(panel, "Label4", QRect(16, 128, 250, 13), QStringLiteral("Contact points are: "));
    CentredLabel(panel, "Label5", QRect(16, 147, 250, 13),
                 QStringLiteral("WWW: ") + QLatin1String(MakerWeb));
    CentredLabel(panel, "Label6", QRect(8, 164, 250, 13),
                 QStringLiteral("E-Mail: ") + QLatin1String(MakerMail))
        ->setWordWrap(true);
}

// Hiding runs hideEvent before the signal goes out. Esc and the title bar's close button take
// QDialog's own path, not this one, and so emit no Confirmed.
void TAboutBox::OKButtonClick()
{
    hide();
    emit Confirmed();
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // The base class may place the dialog itself, so it runs first and the centring below has the
    // last word.
    QDialog::showEvent(event);
    QRect area(QPoint(), size());
    // Uses the whole screen, taskbar included. On one of 1280 × 720 at the origin the centre is
    // 639, 359, which puts the 298 × 225 client area at 491, 247; the frame is not counted.
    area.moveCenter(screen()->geometry().center());
    setGeometry(area);
}

void TAboutBox::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    parentWidget()->activateWindow();
}
