#ifndef COMMON_UI_ONE_LINE_VALIDATOR_H
#define COMMON_UI_ONE_LINE_VALIDATOR_H

#include <QValidator>

// For an edit box whose text becomes one line of a file or a request: whatever reaches the box (typed,
// pasted, dropped, or set from code) loses its control characters, line breaks among them, so that it can
// never split a line.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;

protected:
    virtual QString Kept(const QString& text) const;
};

// For a call-sign box: as above, and characters that the code page of the files cannot hold go too.
class CallSignValidator : public OneLineValidator
{
public:
    using OneLineValidator::OneLineValidator;

protected:
    QString Kept(const QString& text) const override;
};

#endif
