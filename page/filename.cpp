// SPDX-License-Identifier: GPL-3.0-or-later
#include "filename.h"

#include <QStringBuilder>

namespace page {

namespace {

// The lone low surrogates that stand for bytes that are not UTF-8: no text
// decoded from UTF-8 holds one.
constexpr char16_t EscapedByte = 0xDC00;

// The length of the UTF-8 sequence at `at`, or 0 where none starts there.
qsizetype sequenceAt(const QByteArray &bytes, qsizetype at)
{
    // An index past the end reads as 0, which is no continuation byte, so a sequence cut off by
    // the end of the name gives 0 without bounds checks of its own.
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    const auto continuing = [&](qsizetype i) { return (byte(i) & 0xC0) == 0x80; };
    const uchar lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuing(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms, no surrogates.
        const uchar second = byte(at + 1);
        // ED B3 BF would decode to U+DCFF, the very code unit that stands for the lone byte FF;
        // refused here, its three bytes are escaped one by one and come back as they were.
        const bool valid =
            (lead == 0xE0 ? second >= 0xA0 : true) && (lead == 0xED ? second < 0xA0 : true);
        return valid && continuing(at + 1) && continuing(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar second = byte(at + 1);
        // Below F0 90 the form is overlong; from F4 90 on it lies beyond U+10FFFF.
        const bool valid =
            (lead == 0xF0 ? second >= 0x90 : true) && (lead == 0xF4 ? second < 0x90 : true);
        return valid && continuing(at + 1) && continuing(at + 2) && continuing(at + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

QString PageFileName(const QString &chosen)
{
    return chosen % u".html";
}

QString FileNameFromBytes(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = sequenceAt(bytes, at);
        // Only one byte is escaped before looking again, so valid text right after a stray byte is
        // still decoded: 61 FF 62 becomes "a", U+DCFF, "b".
        if (length == 0) {
            name += QChar(char16_t(EscapedByte + uchar(bytes[at])));
            ++at;
        } else {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return name;
}

QByteArray FileNameBytes(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size() * 2);
    for (qsizetype at = 0; at < name.size();) {
        const char16_t c = name[at].unicode();
        // Pairs are recognised first, since a low half can look like an escaped byte: U+1F480 is
        // D83D DC80, and must give F0 9F 92 80, not end in a bare 80.
        const bool pair =
            QChar::isHighSurrogate(c) && at + 1 < name.size() && name[at + 1].isLowSurrogate();
        if (!pair && c >= EscapedByte + 0x80 && c <= EscapedByte + 0xFF) {
            bytes += char(c - EscapedByte);
            ++at;
        } else {
            bytes += QStringView(name).sliced(at, pair ? 2 : 1).toUtf8();
            at += pair ? 2 : 1;
        }
    }
    return bytes;
}

} // namespace page
