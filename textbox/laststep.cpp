// SPDX-License-Identifier: GPL-3.0-or-later
#include "laststep.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

namespace textbox {

namespace {

// How many JoiningLastStep are under way on a document.
constexpr char JoiningProperty[] = "htmlpage-joining-last-step";

void countJoining(QTextDocument *document, int change)
{
    document->setProperty(JoiningProperty, document->property(JoiningProperty).toInt() + change);
}

} // namespace

JoiningLastStep::JoiningLastStep(QTextCursor &cursor)
    : m_cursor(cursor)
{
    countJoining(cursor.document(), 1);
    m_cursor.joinPreviousEditBlock();
}

JoiningLastStep::~JoiningLastStep()
{
    m_cursor.endEditBlock();
    countJoining(m_cursor.document(), -1);
}

bool JoiningLastStep::UnderWay(const QTextDocument *document)
{
    return document->property(JoiningProperty).toInt() > 0;
}

} // namespace textbox
