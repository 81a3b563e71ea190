// SPDX-License-Identifier: GPL-3.0-or-later
#include "onelineedit.h"

#include <QValidator>

#include <limits>

namespace {

// Every change of the text passes here, with the caret right after what was
// put in. The text held no break before, so a break can only belong to what
// was just put in: its rest, from the first break up to the caret, is cut.
class FirstLineOnly : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const QStringView before = QStringView(input).first(pos);
        const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
        const auto found = std::find_if(before.begin(), before.end(), isBreak);
        if (found != before.end()) {
            const int firstBreak = int(found - before.begin());
            input.remove(firstBreak, pos - firstBreak);
            pos = firstBreak;
        }
        return Acceptable;
    }
};

} // namespace

OneLineEdit::OneLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // QLineEdit would silently cut what it holds at 32,767 characters.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new FirstLineOnly(this));
}
