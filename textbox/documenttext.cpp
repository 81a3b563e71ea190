// SPDX-License-Identifier: GPL-3.0-or-later
#include "documenttext.h"

#include "pieces.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace textbox {

QString TextBetween(const QTextDocument *document, int from, int to, BlockBreak boxForm)
{
    QString text;
    text.reserve(to - from);
    // The break before a block lies in the range when its separator, the
    // position before the block, does.
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = block.position();
        if (start > from)
            text += BreakTextBefore(block, boxForm);
        const int begin = std::max(from, start) - start;
        const int end = std::min(to, start + block.length() - 1) - start;
        if (end > begin)
            text += QStringView(block.text()).sliced(begin, end - begin);
    }
    return text;
}

void FillDocument(QTextDocument *document, const QString &text, BlockBreak boxForm)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    QTextBlock block = cursor.block();
    const int first = block.blockNumber();
    // Every break becomes a block of the format of the one it starts in:
    // where that is not BoxForm, each break's is recorded.
    const bool recordEvery = BreakBefore(block) != BlockBreak::BoxForm;
    cursor.beginEditBlock();
    cursor.insertText(text);
    for (BreakInText found = FindBreak(text, 0); found.length > 0;
         found = FindBreak(text, found.position + found.length)) {
        block = block.next();
        if (recordEvery || found.kind != boxForm)
            QTextCursor(block).setBlockFormat(
                BreakFormat(found.kind == boxForm ? BlockBreak::BoxForm : found.kind));
    }
    CutIntoPieces(document, first, document->blockCount() - 1);
    cursor.endEditBlock();
}

qsizetype FillingEnd(QStringView text, qsizetype from, qsizetype length)
{
    if (text.size() - from <= length)
        return text.size();
    qsizetype at = from + length;
    if (text[at] == u'\n' && text[at - 1] == u'\r')
        --at; // a CR LF is one break
    // Looked for only as far as a break may lie (and the LF of a CR there),
    // so that a line far longer is not searched to its end for each part.
    const QStringView near = text.first(std::min(text.size(), from + 2 * length + 2));
    if (const BreakInText found = FindBreak(near, at);
        found.length > 0 && found.position - from <= 2 * length)
        return found.position + found.length;
    // Within a line far longer: a surrogate pair stays whole.
    return text[at - 1].isHighSurrogate() ? at - 1 : at;
}

} // namespace textbox
