// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberbox.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

NumberBox::NumberBox(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Steps by key only, one at a time.
    setAccelerated(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, &NumberBox::takeValueFrom);
    connect(lineEdit(), &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
}

// What the box may show while typing: a whole number within the bounds,
// optionally with leading zeros, or the empty text and a lone minus on the
// way to one. The locale plays no part: no group separators, ever.
QValidator::State NumberBox::validate(QString &input, int &) const
{
    if (input.isEmpty() || input == u"-")
        return QValidator::Intermediate;
    const QStringView digits = QStringView(input).sliced(input.startsWith(u'-') ? 1 : 0);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return QValidator::Invalid;
    bool ok = false;
    const qlonglong value = input.toLongLong(&ok);
    return ok && value >= -Bound && value <= Bound ? QValidator::Acceptable : QValidator::Invalid;
}

void NumberBox::setValue(int value)
{
    setText(QString::number(std::clamp(value, -Bound, Bound)));
}

void NumberBox::setText(const QString &text)
{
    lineEdit()->setText(text);
}

void NumberBox::stepBy(int steps)
{
    setValue(int(std::clamp<qlonglong>(qlonglong(m_value) + steps, -Bound, Bound)));
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

void NumberBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void NumberBox::takeValueFrom(const QString &text)
{
    const int value = text.toInt(); // 0 for the empty text and a lone minus
    if (value == m_value)
        return;
    m_value = value;
    QAccessibleValueChangeEvent changed(this, m_value);
    QAccessible::updateAccessibility(&changed);
}
