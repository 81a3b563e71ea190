// SPDX-License-Identifier: GPL-3.0-or-later
// How a text box is filled with a whole text: a long one a part at a time,
// the first at once, so that a page of megabytes shows its first screen
// without waiting for the rest, which goes in between the window's events.
#include "textbox.h"

#include "documenttext.h"

#include <QTextDocument>

namespace textbox {

namespace {

// Characters filled at once: the first screen's several times over, and
// some 10 ms of Qt's work on lines as short as a page's.
constexpr qsizetype FillingPart = 256 * 1024;

} // namespace

void TextBox::setText(const QString &text)
{
    m_fillTimer.stop();
    m_toFill = text;
    m_filledTo = 0;
    QPlainTextEdit::setPlainText(QString());
    fillPart();
    moveCursor(QTextCursor::Start);
    if (isFilling())
        m_fillTimer.start(0);
}

bool TextBox::fillPart() const
{
    if (!isFilling() || m_fillingPart)
        return false;
    m_fillingPart = true;
    const qsizetype end = FillingEnd(m_toFill, m_filledTo, FillingPart);
    QTextDocument *doc = document();
    // The text given is no step to undo. (A user's edit first fills the
    // rest in: there is none yet.)
    doc->setUndoRedoEnabled(false);
    // One edit a part: the layout hears of it once, and lays blocks out only
    // as they come into view.
    // (A text that is one part goes in without a copy.)
    const bool whole = m_filledTo == 0 && end == m_toFill.size();
    FillDocument(doc, whole ? m_toFill : m_toFill.sliced(m_filledTo, end - m_filledTo), m_newBreak);
    doc->setUndoRedoEnabled(true);
    m_filledTo = end;
    if (m_filledTo == m_toFill.size())
        m_toFill = QString();
    m_fillingPart = false;
    return isFilling();
}

void TextBox::finishFilling() const
{
    while (fillPart()) { }
}

} // namespace textbox
