// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page.h"

#include <QString>

// A body of alternating headings and paragraphs, in Russian, grown with the
// program's own markup until its UTF-8 form reaches `utf8Bytes`.
inline QString sampleBody(qsizetype utf8Bytes)
{
    const QString pair =
        page::LineAddition(
            true,
            page::ElementMarkup(page::ElementKind::Heading2, QStringLiteral("Заголовок раздела")))
        + page::ParagraphAddition(QStringLiteral("Текст абзаца, в котором есть <b>разметка</b>."),
                                  14);
    const qsizetype pairBytes = pair.toUtf8().size();
    QString body;
    body.reserve((utf8Bytes / pairBytes + 1) * pair.size());
    for (qsizetype bytes = 0; bytes < utf8Bytes; bytes += pairBytes)
        body += pair;
    return body;
}
