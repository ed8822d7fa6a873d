/*
 * Rewrites the input in place, one space per replaced character, so its length and cursor position
 * hold; nothing is rejected.
 */
#include "OneLineValidator.h"

QValidator::State TOneLineValidator::validate(QString &input, int &) const
{
    for (QChar &c : input) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            c = QLatin1Char(' ');
        }
    }
    return Acceptable;
}
