#include "numberbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace {

// Accepts what the box may show while typing: a whole number within the
// bounds, optionally with leading zeros, or the empty text and a lone minus
// on the way to one. The locale plays no part: no group separators, ever.
class WholeNumberValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        if (input.isEmpty() || input == u"-")
            return Intermediate;
        const QStringView digits = QStringView(input).sliced(input.startsWith(u'-') ? 1 : 0);
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
            return Invalid;
        bool ok = false;
        const qlonglong value = input.toLongLong(&ok);
        return ok && value >= -NumberBox::Bound && value <= NumberBox::Bound ? Acceptable : Invalid;
    }

private:
    static bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
};

int valueOf(const QString &text)
{
    return text.toInt(); // 0 for the empty text and a lone minus
}

// How far a key moves the value, if it is a stepping key.
std::optional<int> stepOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return 1;
    case Qt::Key_Down:
        return -1;
    case Qt::Key_PageUp:
        return 10;
    case Qt::Key_PageDown:
        return -10;
    default:
        return std::nullopt;
    }
}

} // namespace

NumberBox::NumberBox(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new WholeNumberValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_value = valueOf(text); });
    connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
}

void NumberBox::setValue(int value)
{
    setText(QString::number(std::clamp(value, -Bound, Bound)));
}

void NumberBox::stepBy(int delta)
{
    const qlonglong stepped = qlonglong(m_value) + delta;
    setValue(int(std::clamp<qlonglong>(stepped, -Bound, Bound)));
}

void NumberBox::keyPressEvent(QKeyEvent *event)
{
    if (const std::optional<int> step = stepOf(event->key()))
        stepBy(*step);
    else
        QLineEdit::keyPressEvent(event);
}
