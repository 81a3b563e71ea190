// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup.h"

#include <QStringBuilder>

using namespace Qt::Literals::StringLiterals;

namespace page {

// Builds HTML fragments by plain concatenation, inserting text exactly as passed, so markup
// already in it stays markup.
QString ElementMarkup(ElementKind kind, const QString &text)
{
    if (kind == ElementKind::NoKind || kind == ElementKind::Quotation)
        return u"<blockquote>"_s % text % u"</blockquote>"_s;
    // The enum's order sets the level: Quotation is 0, so Heading3 gives 3 and an h3 element.
    // Reordering the kinds would change the tags.
    const QString level = QString::number(int(kind) - int(ElementKind::Quotation));
    return u"<h"_s % level % u'>' % text % u"</h"_s % level % u'>';
}

QString EmphasizeParagraph(const QString &paragraph, bool bold, bool italic)
{
    QString result = paragraph;
    if (bold)
        result = u"<b>"_s % result % u"</b>"_s;
    // Applied after bold, so italic is the outer tag when both are set.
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

} // namespace page
