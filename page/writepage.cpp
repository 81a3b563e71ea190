// SPDX-License-Identifier: GPL-3.0-or-later
#include "writepage.h"

#include "destination.h"
#include "filename.h"
#include "messages.h"
#include "pagefile.h"

#include <QStringEncoder>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace page {

namespace {

// Encoding in slices keeps a tens-of-megabytes page from being copied whole
// into a second, UTF-8 buffer before it reaches the disk.
constexpr qsizetype SliceLength = 1 << 20;

// The slice starting at `pos`, shortened by one so as not to split a
// surrogate pair between two slices.
QStringView sliceAt(QStringView text, qsizetype pos)
{
    QStringView slice = text.mid(pos, SliceLength);
    if (pos + slice.size() < text.size() && slice.back().isHighSurrogate())
        slice.chop(1);
    return slice;
}

// The length of `text` in UTF-8, a lone surrogate counted as U+FFFD: known
// before writing, so that a page written in place can have its room
// reserved first.
qint64 utf8Length(QStringView text)
{
    qint64 length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            length += 4, ++i;
        else
            length += 3;
    }
    return length;
}

// The slices `text` is encoded in, a batch at a time.
std::vector<QStringView> nextSlices(QStringView text, qsizetype &pos, std::size_t count)
{
    std::vector<QStringView> slices;
    while (slices.size() < count && pos < text.size()) {
        slices.push_back(sliceAt(text, pos));
        pos += slices.back().size();
    }
    return slices;
}

// Encodes each slice into its buffer, the first on this thread and the
// others on threads of their own (where the system gives none, here too);
// returns where each buffer's bytes end.
std::vector<const char *> encodeEach(const std::vector<QStringView> &slices,
                                     std::vector<QByteArray> &buffers)
{
    std::vector<const char *> ends(slices.size());
    const auto encode = [&](std::size_t i) {
        // Stateless, so a lone surrogate becomes U+FFFD (EF BF BD) wherever
        // it stands, at a slice's edge and at the very end of the page too.
        QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        ends[i] = toUtf8.appendToBuffer(buffers[i].data(), slices[i]);
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < slices.size(); ++i) {
        try {
            threads.emplace_back(encode, i);
        } catch (const std::system_error &) {
            encode(i);
        }
    }
    encode(0);
    for (std::thread &thread : threads)
        thread.join();
    return ends;
}

// The text as UTF-8, a few slices at once: encoding is most of what a save
// asks of the processor (a 64 MB page of Cyrillic takes some 75 ms on one
// core), and the slices do not depend on one another. They are written in
// order, each as soon as its batch is encoded.
void writeUtf8(detail::PageDestination &destination, QStringView text)
{
    const std::size_t batch =
        text.size() > SliceLength ? std::clamp(std::thread::hardware_concurrency(), 1u, 4u) : 1;
    QStringEncoder sizing(QStringConverter::Utf8);
    std::vector<QByteArray> buffers;
    for (std::size_t i = 0; i < batch; ++i)
        buffers.emplace_back(sizing.requiredSpace(SliceLength), Qt::Uninitialized);
    for (qsizetype pos = 0; pos < text.size();) {
        const std::vector<QStringView> slices = nextSlices(text, pos, batch);
        const std::vector<const char *> ends = encodeEach(slices, buffers);
        for (std::size_t i = 0; i < slices.size(); ++i)
            destination.write(buffers[i].constData(), ends[i] - buffers[i].constData());
    }
}

} // namespace

void WritePage(const QString &fileName, const QString &pageText, const QDateTime &savedAt)
{
    QString reason;
    const QString path = AbsolutePageName(fileName, &reason);
    if (path.isEmpty())
        throw detail::cannotCreate(fileName, reason);
    const std::unique_ptr<detail::PageDestination> destination = detail::OpenPageDestination(
        path, [&] { return detail::ByteOrderMark.size() + utf8Length(pageText); }, savedAt);
    destination->write(detail::ByteOrderMark.data(), detail::ByteOrderMark.size());
    writeUtf8(*destination, pageText);
    destination->commit();
}

} // namespace page
