// SPDX-License-Identifier: GPL-3.0-or-later
// Finding text in a text box: in its text as it reads back, so that a match
// that goes on across the join of two pieces of a long line is found.
#include "textbox.h"

#include <QRegularExpression>

namespace textbox {

using namespace Qt::Literals::StringLiterals;

bool TextBox::find(const QString &exp, QTextDocument::FindFlags options)
{
    QString pattern = QRegularExpression::escape(exp);
    if (options & QTextDocument::FindWholeWords)
        pattern = u"(?<![\\w])"_s + pattern + u"(?![\\w])"_s;
    QRegularExpression regex(pattern, QRegularExpression::UseUnicodePropertiesOption);
    return find(regex, options & ~QTextDocument::FindWholeWords);
}

bool TextBox::find(const QRegularExpression &exp, QTextDocument::FindFlags options)
{
    if (!exp.isValid() || exp.pattern().isEmpty())
        return false;
    QRegularExpression regex = exp;
    if (!(options & QTextDocument::FindCaseSensitively))
        regex.setPatternOptions(regex.patternOptions() | QRegularExpression::CaseInsensitiveOption);
    const QString all = text();
    const QTextCursor cursor = textCursor();
    const bool backward = options & QTextDocument::FindBackward;
    QRegularExpressionMatch match;
    if (backward) {
        // The last match that ends before the selection starts.
        const qsizetype before = offsetOf(cursor.selectionStart());
        for (QRegularExpressionMatchIterator matches = regex.globalMatch(all); matches.hasNext();) {
            const QRegularExpressionMatch next = matches.next();
            if (next.capturedEnd() > before)
                break;
            match = next;
        }
    } else {
        match = regex.match(all, offsetOf(cursor.selectionEnd()));
    }
    if (!match.hasMatch() || match.capturedLength() == 0)
        return false;
    QTextCursor found = cursor;
    found.setPosition(positionOf(match.capturedStart()));
    found.setPosition(positionOf(match.capturedEnd()), QTextCursor::KeepAnchor);
    setTextCursor(found);
    return true;
}

} // namespace textbox
