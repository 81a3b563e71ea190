// SPDX-License-Identifier: GPL-3.0-or-later
#include "readpage.h"

#include <QStringBuilder>

namespace page {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Where the line holding `pos` starts.
qsizetype lineStart(QStringView text, qsizetype pos)
{
    while (pos > 0 && !isLineBreak(text[pos - 1]))
        --pos;
    return pos;
}

// Where the line holding `pos` ends, past its line break (CR LF, CR or LF).
qsizetype pastLineEnd(QStringView text, qsizetype pos)
{
    while (pos < text.size() && !isLineBreak(text[pos]))
        ++pos;
    if (text.sliced(pos).startsWith(u"\r\n"))
        return pos + 2;
    return pos < text.size() ? pos + 1 : pos;
}

bool isTagNameEnd(QStringView text, qsizetype at)
{
    return at == text.size() || text[at].isSpace() || text[at] == u'>' || text[at] == u'/';
}

// Elements whose contents a browser reads as text, not markup: a "<body"
// there is no tag.
bool holdsRawText(QStringView name)
{
    if (name.size() < 3 || name.size() > 8)
        return false; // most tags, quickly
    for (QStringView raw : {u"script", u"style", u"textarea", u"title", u"xmp", u"noscript",
                            u"iframe", u"noembed", u"noframes"}) {
        if (name.size() == raw.size() && name.compare(raw, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || (c.unicode() >= 0x80 && c.isLetterOrNumber());
}

// Where the tag that starts at `at` ("<" and its name, `nameEnd` past the
// name) ends, past its ">": a ">" in a quoted attribute value is no end.
qsizetype pastTag(QStringView text, qsizetype nameEnd)
{
    // Most tags have no quote before their ">": found at once.
    const qsizetype end = text.indexOf(u'>', nameEnd);
    const QStringView inside = text.sliced(nameEnd, (end < 0 ? text.size() : end) - nameEnd);
    if (!inside.contains(u'"') && !inside.contains(u'\''))
        return end < 0 ? text.size() : end + 1;
    qsizetype at = nameEnd;
    while (at < text.size() && text[at] != u'>') {
        if (text[at] != u'=') {
            ++at;
            continue;
        }
        ++at;
        while (at < text.size() && text[at].isSpace())
            ++at;
        if (at < text.size() && (text[at] == u'"' || text[at] == u'\'')) {
            const qsizetype close = text.indexOf(text[at], at + 1);
            at = close < 0 ? text.size() : close + 1;
        }
    }
    return std::min(at + 1, text.size());
}

// Past the end of what starts at `at` with `open` and ends with `close`
// (a comment, a CDATA section); the text's end where it never ends.
qsizetype pastSection(QStringView text, qsizetype at, QStringView open, QStringView close)
{
    const qsizetype end = text.indexOf(close, at + open.size());
    return end < 0 ? text.size() : end + close.size();
}

// Past the comment at `at`: "<!-->" and "<!--->" are whole, empty ones.
qsizetype pastComment(QStringView text, qsizetype at)
{
    const QStringView rest = text.sliced(at + 4); // past "<!--"
    if (rest.startsWith(u'>'))
        return at + 5;
    if (rest.startsWith(u"->"))
        return at + 6;
    return pastSection(text, at, u"<!--", u"-->");
}

struct BodyTags
{
    qsizetype open = -1; // the first <body
    qsizetype close = -1; // the last </body
};

// The page's real <body> and </body> tags, as a browser finds them: not in
// a comment, in a script's or a style's text, or in an attribute's value.
// One pass.
BodyTags findBodyTags(QStringView text)
{
    BodyTags tags;
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at < text.size();
         at = text.indexOf(u'<', at)) {
        const QStringView rest = text.sliced(at);
        if (rest.size() > 1 && rest[1] == u'!') {
            if (rest.startsWith(u"<!--")) {
                at = pastComment(text, at);
                continue;
            }
            if (rest.startsWith(u"<![CDATA[")) {
                at = pastSection(text, at, u"<![CDATA[", u"]]>");
                continue;
            }
        }
        const bool closing = rest.size() > 1 && rest[1] == u'/';
        const qsizetype nameStart = at + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < text.size() && isNameCharacter(text[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameStart || !text[nameStart].isLetter()) {
            ++at; // a "<" that starts no tag
            continue;
        }
        const QStringView name = text.sliced(nameStart, nameEnd - nameStart);
        if (name.size() == 4 && name.compare(u"body", Qt::CaseInsensitive) == 0
            && isTagNameEnd(text, nameEnd)) {
            if (!closing && tags.open < 0)
                tags.open = at;
            else if (closing)
                tags.close = at;
        }
        at = pastTag(text, nameEnd);
        if (!closing && holdsRawText(name)) {
            // To its end tag, whatever lies between.
            const qsizetype end = text.indexOf(QString(u"</" % name), at, Qt::CaseInsensitive);
            at = end < 0 ? text.size() : end;
        }
    }
    return tags;
}

} // namespace

PageTexts SplitPage(const QString &page)
{
    const QStringView text(page);
    const BodyTags tags = findBodyTags(text);
    qsizetype headEnd = 0;
    if (const qsizetype body = tags.open; body >= 0) {
        headEnd = pastLineEnd(text, body);
        // The empty line the program's own head ends with.
        if (headEnd < text.size() && isLineBreak(text[headEnd]))
            headEnd = pastLineEnd(text, headEnd);
    }
    qsizetype tailStart = text.size();
    if (const qsizetype end = tags.close; end >= 0)
        tailStart = std::max(lineStart(text, end), headEnd);
    return {page.left(headEnd), page.mid(headEnd, tailStart - headEnd), page.mid(tailStart)};
}

} // namespace page
