// SPDX-License-Identifier: GPL-3.0-or-later
#include "breaks.h"

#include "laststep.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Where in a block format the break before the block is kept.
constexpr int BreakProperty = QTextFormat::UserProperty + 1;

constexpr char16_t FrameStartCharacter = 0xFDD0;
constexpr char16_t FrameEndCharacter = 0xFDD1;

} // namespace

namespace textbox {

QStringView BreakText(BlockBreak kind)
{
    switch (kind) {
    case BlockBreak::CrLf:
        return u"\r\n";
    case BlockBreak::Lf:
        return u"\n";
    case BlockBreak::Cr:
        return u"\r";
    case BlockBreak::ParagraphSeparator:
        return u"\u2029";
    case BlockBreak::FrameStart:
        return u"\uFDD0";
    case BlockBreak::FrameEnd:
        return u"\uFDD1";
    case BlockBreak::Soft:
    case BlockBreak::BoxForm: // the box knows its own
        break;
    }
    return {};
}

BlockBreak BlockBreakFor(QStringView lineBreak)
{
    if (lineBreak == u"\n")
        return BlockBreak::Lf;
    return lineBreak == u"\r" ? BlockBreak::Cr : BlockBreak::CrLf;
}

BlockBreak BreakBefore(const QTextBlock &block)
{
    // A block without the property reads as 0, so BoxForm must stay the first enumerator. An
    // invalid block gives BoxForm too.
    return BlockBreak(block.blockFormat().intProperty(BreakProperty));
}

bool ContinuesLine(const QTextBlock &block)
{
    // The first block continues nothing, whatever its format says: the walks
    // back over a line's pieces stop there.
    return block.isValid() && BreakBefore(block) == BlockBreak::Soft && block.previous().isValid();
}

QStringView BreakTextBefore(const QTextBlock &block, BlockBreak boxForm)
{
    const BlockBreak kind = BreakBefore(block);
    return BreakText(kind == BlockBreak::BoxForm ? boxForm : kind);
}

QTextBlockFormat BreakFormat(BlockBreak kind)
{
    QTextBlockFormat format;
    // BoxForm is held as a format without the property, so setting this format on a block also
    // clears a break recorded there before.
    if (kind != BlockBreak::BoxForm)
        format.setProperty(BreakProperty, int(kind));
    return format;
}

BreakInText FindBreak(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > u'\r' && c < QChar::ParagraphSeparator)
            continue; // nearly every character: no break
        switch (c) {
        case u'\r':
            // CR LF has to be tried before the lone CR: in "a\r\nb" the result is position 1,
            // length 2. A search begun between the two would report the LF alone.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                return {i, 2, BlockBreak::CrLf};
            return {i, 1, BlockBreak::Cr};
        case u'\n':
            return {i, 1, BlockBreak::Lf};
        case QChar::ParagraphSeparator:
            return {i, 1, BlockBreak::ParagraphSeparator};
        case FrameStartCharacter:
            return {i, 1, BlockBreak::FrameStart};
        case FrameEndCharacter:
            return {i, 1, BlockBreak::FrameEnd};
        default:
            break;
        }
    }
    return {text.size(), 0, BlockBreak::BoxForm};
}

QString WithEveryBreakAs(QStringView text, QStringView lineBreak)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Steps over the LF while c still holds the CR, so the pair yields one lineBreak: with LF
        // asked for, "a\r\nb\rc" becomes "a\nb\nc".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (c == u'\r' || c == u'\n')
            result += lineBreak;
        else
            result += c;
    }
    return result;
}

BreakKeeper::BreakKeeper(const QTextCursor &removal)
{
    if (!removal.hasSelection())
        return;
    const QTextDocument *document = removal.document();
    const QTextBlock first = document->findBlock(removal.selectionStart());
    // The first block too: it keeps having no break before it, where the
    // next block would bring its own (a piece's join, say) to the top.
    if (removal.selectionStart() != first.position()
        || removal.selectionEnd() < first.position() + first.length())
        return;
    m_start.emplace(removal);
    m_start->setPosition(first.position());
    m_start->setKeepPositionOnInsert(true);
    m_end = removal.selectionEnd();
    m_kept = BreakBefore(first);
}

bool BreakKeeper::losesBreak() const
{
    // m_end is a position from before the removal, so this must be asked while the text is still
    // there.
    return m_start && BreakBefore(m_start->document()->findBlock(m_end)) != m_kept;
}

void BreakKeeper::restore() const
{
    // By now m_start's block is the one that moved up; where its break is already the same, no
    // format change is added.
    if (!m_start || BreakBefore(m_start->block()) == m_kept)
        return;
    QTextCursor cursor(m_start->block());
    const JoiningLastStep joining(cursor);
    cursor.setBlockFormat(BreakFormat(m_kept));
}

void RemoveKeepingBreaks(QTextCursor &cursor)
{
    // An edit block of nothing is an edit all the same: the user's last
    // step would take it for one that goes on from it.
    if (!cursor.hasSelection())
        return;
    const BreakKeeper keeper(cursor);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    keeper.restore();
    cursor.endEditBlock();
}

} // namespace textbox
