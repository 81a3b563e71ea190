// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The markup the two commands add to the body: elements made from one line
// of text, and paragraphs.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>

namespace page {

// The element kinds, in the order the kind list offers them: a quotation,
// then headings from the largest (level 1) to the smallest (level 6).
// NoKind is no entry chosen, as when the typed text names none: it makes a
// quotation too. Each kind is described in ElementKinds.
enum class ElementKind {
    NoKind = -1,
    Quotation,
    Heading1,
    Heading2,
    Heading3,
    Heading4,
    Heading5,
    Heading6,
    End // no kind: one past the last
};

// How many kinds the list offers.
inline constexpr int ElementKindCount = int(ElementKind::End);

// What makes a kind's element, and the kind list's entry for it.
struct ElementKindEntry
{
    ElementKind kind;
    QStringView tag; // the element's name, the heading's level put after it
    int level; // 1 to 6 for a heading, 0 for none
    QStringView caption;
};

// One entry for each kind, in the kinds' order.
inline constexpr std::array<ElementKindEntry, ElementKindCount> ElementKinds{{
    {ElementKind::Quotation, u"blockquote", 0, u"Цитата"},
    {ElementKind::Heading1, u"h", 1, u"Огромный заголовок"},
    {ElementKind::Heading2, u"h", 2, u"Большой заголовок"},
    {ElementKind::Heading3, u"h", 3, u"Нормальный заголовок"},
    {ElementKind::Heading4, u"h", 4, u"Заголовок поменьше"},
    {ElementKind::Heading5, u"h", 5, u"Маленький заголовок"},
    {ElementKind::Heading6, u"h", 6, u"Очень маленький заголовок"},
}};

static_assert(std::ranges::all_of(ElementKinds,
                                  [](const ElementKindEntry &entry) {
                                      return !entry.tag.isEmpty() && !entry.caption.isEmpty()
                                          && &entry - ElementKinds.data() == int(entry.kind);
                                  }),
              "every kind has its entry, in the kinds' order, with a tag and a caption");

// `text` as an element of `kind`: a blockquote, or a heading of its level.
QString ElementMarkup(ElementKind kind, const QString &text);

// The paragraph wrapped in <b> when bold, then in <i> when italic.
QString EmphasizeParagraph(const QString &paragraph, bool bold, bool italic);

// What a paragraph adds to the body: appended directly, with no line break
// before or after it.
QString ParagraphAddition(const QString &paragraph, int size);

// `body` with the paragraph markup appended: `body` followed by its
// ParagraphAddition. What the body holds after the window adds a paragraph.
QString ParagraphMarkup(const QString &body, const QString &paragraph, int size);

} // namespace page
