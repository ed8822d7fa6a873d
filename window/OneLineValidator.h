#pragma once

#include <QValidator>

// Keeps a field's text on one line: line breaks and other control characters, as a pasted
// multi-line selection brings them, become spaces as they enter the field.
class TOneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
