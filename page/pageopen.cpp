#include "page.h"
#include "pagefile_p.h"

#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace page {

namespace detail {

Error notARegularFile(const QString &absolutePath)
{
    return cannotOpen(absolutePath, u"Only a regular file can be opened as a page"_s);
}

Error tooLargeToOpen(const QString &absolutePath)
{
    return cannotOpen(absolutePath, u"The page is larger than %1 MB, the most this program opens"_s
                                        .arg(MaxPageBytes >> 20));
}

QByteArray ReadToEnd(const QString &absolutePath, qint64 expected, qint64 limit,
                     const std::function<qint64(char *data, qint64 size)> &read)
{
    if (expected > limit)
        throw tooLargeToOpen(absolutePath);
    QByteArray bytes(expected, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(std::min(limit + 1, std::max<qint64>(bytes.size() * 2, 4096)));
        const qint64 done = read(bytes.data() + got, bytes.size() - got);
        if (done == 0)
            break;
        got += done;
        if (got > limit)
            throw tooLargeToOpen(absolutePath);
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace detail

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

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

// The first (or last) tag named `name` ("<body", "</body"), in any case, that
// is a whole tag name: followed by a space, ">" or "/". -1 where none is.
qsizetype findTag(QStringView text, QStringView name, bool last)
{
    for (qsizetype at = last ? text.lastIndexOf(name, -1, Qt::CaseInsensitive) : text.indexOf(name, 0, Qt::CaseInsensitive);
         at >= 0;
         at = last ? (at == 0 ? -1 : text.lastIndexOf(name, at - 1, Qt::CaseInsensitive))
                   : text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + name.size();
        if (after == text.size() || text[after].isSpace() || text[after] == u'>' || text[after] == u'/')
            return at;
    }
    return -1;
}

} // namespace

PageTexts SplitPage(const QString &page)
{
    const QStringView text(page);
    qsizetype headEnd = 0;
    if (const qsizetype body = findTag(text, u"<body", false); body >= 0) {
        headEnd = pastLineEnd(text, body);
        // The empty line the program's own head ends with.
        if (headEnd < text.size() && isLineBreak(text[headEnd]))
            headEnd = pastLineEnd(text, headEnd);
    }
    qsizetype tailStart = text.size();
    if (const qsizetype end = findTag(text, u"</body", true); end >= 0)
        tailStart = std::max(lineStart(text, end), headEnd);
    return {page.left(headEnd), page.mid(headEnd, tailStart - headEnd), page.mid(tailStart)};
}

QString ReadPage(const QString &fileName)
{
    const QString path = AbsolutePageName(fileName);
    QByteArray bytes = detail::ReadPageFile(path, MaxPageBytes);
    const qsizetype start = bytes.startsWith(ByteOrderMark) ? 3 : 0;
    // Any further byte order mark is a character of the page.
    QStringDecoder fromUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                        | QStringConverter::Flag::ConvertInitialBom);
    QString text = fromUtf8(QByteArrayView(bytes).sliced(start));
    if (fromUtf8.hasError())
        throw detail::cannotOpen(path, u"Only UTF-8 pages, with or without a byte order mark, are opened"_s);
    return text;
}

} // namespace page
