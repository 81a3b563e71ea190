#include "textbox.h"

#include "page.h"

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
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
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
