#include "textbox.h"

#include "framestyle.h"
#include "page.h"
#include "pieces.h"
#include "wraplayout.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    auto *doc = new QTextDocument(this);
    doc->setDocumentLayout(new WrapLayout(doc));
    // A new document takes the application's font, which a desktop theme
    // sets ("Sans 10"); the box's own font is the window's. (Qt keeps the
    // two in step on a change of font, not before one.)
    doc->setDefaultFont(font());
    setDocument(doc);
    // The border is drawn by the viewport itself (see paintEvent): a frame
    // around it would be one logical pixel that, at scales such as 1.25, the
    // viewport rounds over, and the head and body would run into one.
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(document()->documentMargin() + BorderWidth);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap at word boundaries, and a word longer than the box is broken
    // anywhere: WrapLayout does both. Qt's own layout, which WrapLayout
    // redoes, is then the cheap one.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // Setting the box up is no step of the user's to undo.
    document()->clearUndoRedoStacks();
}

QString TextBox::text() const
{
    return TextBetween(document(), 0, document()->characterCount() - 1, m_newBreak);
}

void TextBox::setText(const QString &text)
{
    setPlainText(QString());
    QTextDocument *doc = document();
    doc->setUndoRedoEnabled(false);
    // One edit: the layout hears of it once, and lays blocks out only as
    // they come into view.
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    InsertText(cursor, text, m_newBreak);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
}

void TextBox::setLineBreak(QStringView lineBreak)
{
    const BlockBreak kind = BlockBreakFor(lineBreak);
    if (kind == m_newBreak)
        return;
    // Breaks recorded as the box's own form keep the form they had.
    const QString kept = text();
    m_newBreak = kind;
    if (!kept.isEmpty())
        setText(kept);
}

void TextBox::addLine(const QString &line)
{
    appendText(page::LineAddition(atLineStart(), line, lineBreak()));
}

void TextBox::appendText(const QString &text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    insertAt(cursor, text);
    setTextCursor(cursor);
}

bool TextBox::atLineStart() const
{
    // A line break is never a character of a block: the text ends with one
    // where its last block is empty, unless that block is the first.
    for (QTextBlock last = document()->lastBlock(); last.length() == 1; last = last.previous()) {
        if (last == document()->firstBlock())
            return true;
        switch (BreakBefore(last)) {
        case BlockBreak::Soft:
            continue;
        case BlockBreak::ParagraphSeparator:
        case BlockBreak::FrameStart:
        case BlockBreak::FrameEnd:
            return false;
        default:
            return true;
        }
    }
    return false;
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    // Shift+Enter too: a Windows box has one kind of line break.
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        insertBreak();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData *TextBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(TextBetween(document(), cursor.selectionStart(), cursor.selectionEnd(), m_newBreak));
    return data;
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    insertAt(cursor, source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TextBox::insertAt(QTextCursor &cursor, QStringView text)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int first = cursor.blockNumber();
    InsertText(cursor, text, m_newBreak);
    CutIntoPieces(document(), first, cursor.blockNumber());
    cursor.endEditBlock();
}

void TextBox::insertBreak()
{
    QTextCursor cursor = textCursor();
    cursor.insertBlock(FormatFor(BlockBreak::Default));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TextBox::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    DrawFrame(&painter, viewport()->rect(),
              hasFocus() ? FocusFrameColour(palette()) : FrameColour(palette()));
}

void TextBox::scrollContentsBy(int dx, int dy)
{
    // Scrolling moves the viewport's pixels, the border's among them.
    QPlainTextEdit::scrollContentsBy(dx, dy);
    viewport()->update();
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    viewport()->update(); // the border shows where the focus is
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}
