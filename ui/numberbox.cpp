#include "numberbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QValidator>

#include <algorithm>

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

} // namespace

NumberBox::NumberBox(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new WholeNumberValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_value = valueOf(text); });
    connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    setValue(0);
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
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(1);
        break;
    case Qt::Key_Down:
        stepBy(-1);
        break;
    case Qt::Key_PageUp:
        stepBy(10);
        break;
    case Qt::Key_PageDown:
        stepBy(-10);
        break;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
