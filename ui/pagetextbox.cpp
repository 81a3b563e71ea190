// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagetextbox.h"

#include "framestyle.h"
#include "page.h"

#include <QPainter>
#include <QTextDocument>

PageTextBox::PageTextBox(QWidget *parent)
    : TextBox(parent)
{
    // The border is drawn by the viewport itself (see paintEvent): a frame
    // around it would be one logical pixel that, at scales such as 1.25, the
    // viewport rounds over, and the head and body would run into one.
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(document()->documentMargin() + BorderWidth);
    // The document keeps a change of its margin as an undo step; setting
    // the box up is none of the user's.
    document()->clearUndoRedoStacks();
}

void PageTextBox::addLine(const QString &line)
{
    appendText(page::LineAddition(atLineStart(), line, newLineBreak()));
}

void PageTextBox::paintEvent(QPaintEvent *event)
{
    TextBox::paintEvent(event);
    QPainter painter(viewport());
    DrawFrame(&painter, viewport()->rect(),
              hasFocus() ? FocusFrameColour(palette()) : FrameColour(palette()));
}

void PageTextBox::scrollContentsBy(int dx, int dy)
{
    // Scrolling moves the viewport's pixels, the border's among them.
    TextBox::scrollContentsBy(dx, dy);
    viewport()->update();
}

void PageTextBox::focusInEvent(QFocusEvent *event)
{
    TextBox::focusInEvent(event);
    viewport()->update(); // the border shows where the focus is
}

void PageTextBox::focusOutEvent(QFocusEvent *event)
{
    TextBox::focusOutEvent(event);
    viewport()->update();
}
