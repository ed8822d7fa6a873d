#include "DesignFont.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

struct TStandIn
{
    const char *Design;
    // Installed typefaces that may show it, best first.
    QStringList Families;
    QFont::StyleHint Hint;
};

const TStandIn &StandInFor(const QString &design)
{
    // "MS Sans Serif" is a bitmap font that scalable rendering cannot use, even where it exists.
    static const TStandIn standIns[] = {
        {"MS Sans Serif",
         {u"Microsoft Sans Serif"_s, u"Liberation Sans"_s, u"Arial"_s},
         QFont::SansSerif},
        {"Arial", {u"Arial"_s, u"Liberation Sans"_s}, QFont::SansSerif},
        {"Times New Roman", {u"Times New Roman"_s, u"Liberation Serif"_s}, QFont::Serif},
        {"Courier New", {u"Courier New"_s, u"Liberation Mono"_s}, QFont::TypeWriter},
    };
    for (const TStandIn &standIn : standIns) {
        if (design == QLatin1String(standIn.Design)) {
            return standIn;
        }
    }
    static const TStandIn unknown = {"", {}, QFont::AnyStyle};
    return unknown;
}

} // namespace

QFont DesignFont(const QString &family, int pixelHeight, bool bold)
{
    const TStandIn &standIn = StandInFor(family);
    QString installed = standIn.Families.value(0, family);
    for (const QString &candidate : standIn.Families) {
        if (QFontDatabase::hasFamily(candidate)) {
            installed = candidate;
            break;
        }
    }
    QFont font(installed);
    font.setStyleHint(standIn.Hint);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    // Whole-pixel advances, as the layout was measured with: a line of the instruction then
    // fits its memo instead of wrapping by a character or two.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

int PixelsFromPoints(int points)
{
    constexpr int designDpi = 96;
    constexpr int pointsPerInch = 72;
    return (points * designDpi + pointsPerInch / 2) / pointsPerInch;
}
