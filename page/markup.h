// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The markup the two commands add to the body: elements made from one line
// of text, and paragraphs.

#include <QString>

namespace page {

// The element kinds, in the order the kind list offers them: a quotation,
// then headings from the largest (level 1) to the smallest (level 6).
// NoKind is no entry chosen, as when the typed text names none: it makes a
// quotation too.
enum class ElementKind {
    NoKind = -1,
    Quotation,
    Heading1,
    Heading2,
    Heading3,
    Heading4,
    Heading5,
    Heading6
};

// How many kinds the list offers.
inline constexpr int ElementKindCount = int(ElementKind::Heading6) + 1;

// `text` as an element of `kind`: a blockquote, or a heading of its level.
QString ElementMarkup(ElementKind kind, const QString &text);

// The paragraph wrapped in <b> when bold, then in <i> when italic.
QString EmphasizeParagraph(const QString &paragraph, bool bold, bool italic);

// What a paragraph adds to the body: appended directly, with no line break
// before or after it.
QString ParagraphAddition(const QString &paragraph, int size);

} // namespace page
