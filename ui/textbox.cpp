#include "textbox.h"

#include "page.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

namespace {

// Between blocks the document holds U+2029; Shift+Enter inserts U+2028.
bool isDocumentBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// One pass and one allocation: QString::replace would move the tail once per
// thousand breaks, which grows quadratically with the page.
QString withCrLfBreaks(const QString &raw)
{
    const qsizetype breaks = std::count_if(raw.cbegin(), raw.cend(), isDocumentBreak);
    if (breaks == 0)
        return raw;
    QString text(raw.size() + breaks, Qt::Uninitialized);
    QChar *out = text.data();
    for (const QChar c : raw) {
        if (isDocumentBreak(c)) {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = c;
        }
    }
    return text;
}

} // namespace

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
