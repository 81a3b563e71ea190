// SPDX-License-Identifier: GPL-3.0-or-later
// Offsets in a text box's text against positions in its document.
#include "textbox.h"

#include <QTextBlock>
#include <QTextDocument>

namespace textbox {

namespace {

// A block's part of what the breaks add to the text's length beyond the
// box's own form, held by the block itself: when Qt removes the block, the
// count loses its part with it.
class BreakWeight : public QTextBlockUserData
{
public:
    BreakWeight(std::shared_ptr<qsizetype> count, qsizetype weight)
        : m_count(std::move(count))
        , m_weight(weight)
    {
        *m_count += m_weight;
    }
    ~BreakWeight() override { *m_count -= m_weight; }

    qsizetype weight() const { return m_weight; }

private:
    std::shared_ptr<qsizetype> m_count;
    qsizetype m_weight;
};

} // namespace

void TextBox::Widen(std::optional<ChangedSpan> &span, int position, int removed, int added)
{
    if (!span) {
        span = ChangedSpan{position, position + added};
        return;
    }
    auto &[from, to] = *span;
    // What the span held moves with the text after the change.
    if (position < to)
        to = std::max(to + added - removed, position + added);
    from = std::min(from, position);
    to = std::max(to, position + added);
}

void TextBox::weighBreaks() const
{
    if (!m_unweighed)
        return;
    const auto [from, to] = *m_unweighed;
    m_unweighed.reset();
    // A change at the start may leave another block first: it is weighed
    // here too, as a block with no break before it. Most blocks weigh
    // nothing (a break of the box's own form) and hold nothing.
    const QTextBlock first = document()->firstBlock();
    const qsizetype ownForm = BreakText(m_newBreak).size();
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const qsizetype weight =
            block == first ? 0 : BreakTextBefore(block, m_newBreak).size() - ownForm;
        const auto *held = static_cast<const BreakWeight *>(block.userData());
        if (held ? held->weight() != weight : weight != 0)
            block.setUserData(weight ? new BreakWeight(m_breaksBeyondOwnForm, weight) : nullptr);
    }
}

qsizetype TextBox::blockOffset(int number) const
{
    const int known = int(m_blockOffsets.size());
    if (number < known)
        return m_blockOffsets.at(number);
    QTextBlock block = document()->findBlockByNumber(known);
    // Where the text of the last block known ends.
    qsizetype offset = known > 0 ? m_blockOffsets.constLast() + block.previous().length() - 1 : 0;
    for (int at = known; at <= number && block.isValid(); ++at, block = block.next()) {
        if (at > 0)
            offset += BreakTextBefore(block, m_newBreak).size();
        m_blockOffsets.append(offset);
        offset += block.length() - 1;
    }
    return m_blockOffsets.at(number);
}

qsizetype TextBox::offsetOf(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    return blockOffset(block.blockNumber()) + position - block.position();
}

int TextBox::positionOf(qsizetype offset) const
{
    // The first block that starts past the offset, worked out only as far
    // as that: the offset is in the block before it.
    const int blocks = document()->blockCount();
    int after = int(std::upper_bound(m_blockOffsets.cbegin(), m_blockOffsets.cend(), offset)
                    - m_blockOffsets.cbegin());
    while (after == m_blockOffsets.size() && after < blocks && blockOffset(after) <= offset)
        ++after;
    const QTextBlock block = document()->findBlockByNumber(std::max(after - 1, 0));
    return block.position()
        + int(std::clamp<qsizetype>(offset - blockOffset(block.blockNumber()), 0,
                                    block.length() - 1));
}

qsizetype TextBox::textLength() const
{
    finishFilling();
    weighBreaks();
    // Each break takes one position in the document and is its form's
    // length in the text, or as much more or less as the count keeps.
    const qsizetype breaks = document()->blockCount() - 1;
    return document()->characterCount() - 1 + breaks * (BreakText(m_newBreak).size() - 1)
        + *m_breaksBeyondOwnForm;
}

} // namespace textbox
