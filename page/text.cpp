// SPDX-License-Identifier: GPL-3.0-or-later
#include "text.h"

using namespace Qt::Literals::StringLiterals;

namespace page {

// Builds page text from lines and finds the line breaks in existing text. LineAddition chooses the
// breaks around an added line; AddLine and TextFromLines give it what AtLineStart sees at the
// text's end. LineCount and PrevailingLineBreak scan a whole text without changing it.
const QStringList HeadTemplate{
    u"<!DOCTYPE html>"_s,
    u"<html lang=\"ru\">"_s,
    u"<head>"_s,
    u"    <meta charset=\"UTF-8\">"_s,
    u"    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">"_s,
    u"    <title>Пустая страница</title>"_s,
    u"</head>"_s,
    u"<body>"_s,
    QString(),
};

const QStringList TailTemplate{
    u"</body>"_s,
    u"</html>"_s,
};

bool AtLineStart(QStringView text)
{
    return text.isEmpty() || text.endsWith(u'\r') || text.endsWith(u'\n');
}

QString LineAddition(bool atLineStart, const QString &line, QStringView lineBreak)
{
    if (atLineStart)
        return line % lineBreak;
    // One break would only end the text's unfinished line; the second makes the empty line itself.
    if (line.isEmpty())
        return lineBreak % lineBreak;
    return lineBreak % line;
}

QString AddLine(const QString &text, const QString &line)
{
    return text % LineAddition(AtLineStart(text), line);
}

// A CR LF pair is found by both single searches, so it is subtracted once: "a\r\nb" gives 1 + 1 +
// 1 - 1 = 2. Empty text counts as one line.
qint64 LineCount(QStringView text)
{
    // Counted by the library's searches, each far faster than a loop of
    // our own over tens of megabytes.
    return 1 + text.count(u'\n') + text.count(u'\r') - text.count(u"\r\n")
        + text.count(QChar(0x2029));
}

QStringView PrevailingLineBreak(QStringView text)
{
    // From break to break: indexOf skips the lines' text many characters at
    // a time.
    qsizetype crLf = 0, lf = 0, cr = 0;
    qsizetype nextCr = text.indexOf(u'\r');
    qsizetype nextLf = text.indexOf(u'\n');
    while (nextCr >= 0 || nextLf >= 0) {
        // -1 means no more of that character, so a remaining lone CR falls through to the last
        // branch.
        if (nextLf >= 0 && (nextCr < 0 || nextLf < nextCr)) {
            ++lf;
            nextLf = text.indexOf(u'\n', nextLf + 1);
        } else if (nextLf == nextCr + 1) {
            ++crLf;
            nextCr = text.indexOf(u'\r', nextCr + 1);
            nextLf = text.indexOf(u'\n', nextLf + 1);
        } else {
            ++cr;
            nextCr = text.indexOf(u'\r', nextCr + 1);
        }
    }
    // Ties fall to CR LF first, then LF: "a\r\nb\n" counts one each and gives CR LF.
    if (crLf >= lf && crLf >= cr)
        return LineBreak;
    return lf >= cr ? QStringView(u"\n") : QStringView(u"\r");
}

QString TextFromLines(const QStringList &lines)
{
    QString text;
    // Each addition ends in CR LF, so the next starts a line; HeadTemplate's final empty entry
    // thus becomes a blank line.
    for (const QString &line : lines)
        text += LineAddition(AtLineStart(text), line);
    return text;
}

QString AssemblePage(const QString &head, const QString &body, const QString &tail)
{
    return head % body % tail;
}

} // namespace page
