#include "textbox.h"

#include "framestyle.h"
#include "page.h"
#include "wraplayout.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Runs of text are copied whole between the breaks, which the document holds
// as U+2029 between blocks and U+2028 where Shift+Enter was pressed. One pass
// and appends: QString::replace would move the tail once per thousand
// breaks, which grows quadratically with the page.
QString withCrLfBreaks(QStringView raw)
{
    QString text;
    text.reserve(raw.size() + raw.size() / 32);
    qsizetype paragraphBreak = raw.indexOf(QChar::ParagraphSeparator);
    qsizetype lineBreak = raw.indexOf(QChar::LineSeparator);
    qsizetype from = 0;
    while (paragraphBreak >= 0 || lineBreak >= 0) {
        const bool paragraphFirst = lineBreak < 0 || (paragraphBreak >= 0 && paragraphBreak < lineBreak);
        const qsizetype at = paragraphFirst ? paragraphBreak : lineBreak;
        text += raw.sliced(from, at - from);
        text += page::LineBreak;
        from = at + 1;
        if (paragraphFirst)
            paragraphBreak = raw.indexOf(QChar::ParagraphSeparator, from);
        else
            lineBreak = raw.indexOf(QChar::LineSeparator, from);
    }
    text += raw.sliced(from);
    return text;
}

} // namespace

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
    // toPlainText() would also turn no-break spaces into spaces.
    return withCrLfBreaks(document()->toRawText());
}

void TextBox::setText(const QString &text)
{
    setPlainText(text);
}

void TextBox::addLine(const QString &line)
{
    appendText(page::LineAddition(atLineStart(), line));
}

void TextBox::appendText(const QString &text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

bool TextBox::atLineStart() const
{
    const QTextDocument *doc = document();
    // characterCount() includes the separator that closes the last block.
    const int length = doc->characterCount() - 1;
    if (length == 0)
        return true;
    const QChar last = doc->characterAt(length - 1);
    return last == QChar::ParagraphSeparator || last == QChar::LineSeparator;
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
