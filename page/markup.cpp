// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup.h"

#include <QStringBuilder>

using namespace Qt::Literals::StringLiterals;

namespace page {

// Builds the HTML fragments for the page: the kind's entry in ElementKinds gives an element its
// tag and level, and the paragraph functions wrap text that ParagraphMarkup puts after the body.
QString ElementMarkup(ElementKind kind, const QString &text)
{
    // NoKind is -1 and would index before the table, so it takes the Quotation entry at 0.
    const ElementKindEntry &entry =
        ElementKinds[kind == ElementKind::NoKind ? int(ElementKind::Quotation) : int(kind)];
    // Level 0 adds nothing, leaving "blockquote"; Heading3 gives "h" and 3, so "h3".
    const QString name = entry.tag % (entry.level == 0 ? QString() : QString::number(entry.level));
    return u'<' % name % u'>' % text % u"</"_s % name % u'>';
}

QString EmphasizeParagraph(const QString &paragraph, bool bold, bool italic)
{
    QString result = paragraph;
    if (bold)
        result = u"<b>"_s % result % u"</b>"_s;
    // Wraps what the bold step left, so both together give <i><b>text</b></i>.
    if (italic)
        result = u"<i>"_s % result % u"</i>"_s;
    return result;
}

QString ParagraphAddition(const QString &paragraph, int size)
{
    // QString::number ignores the locale: no group separators, ever.
    return u"<p><span style=\"font-size:"_s % QString::number(size) % u"px;\">"_s % paragraph
        % u"</span> </p>"_s;
}

QString ParagraphMarkup(const QString &body, const QString &paragraph, int size)
{
    return body % ParagraphAddition(paragraph, size);
}

} // namespace page
