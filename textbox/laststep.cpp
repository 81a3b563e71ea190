// SPDX-License-Identifier: GPL-3.0-or-later
#include "laststep.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

namespace textbox {

namespace {

// How many JoiningLastStep are under way on a document, and how many were
// ever made on it.
constexpr char JoiningProperty[] = "htmlpage-joining-last-step";
constexpr char MadeProperty[] = "htmlpage-last-steps-joined";

void count(QTextDocument *document, const char *property, int change)
{
    document->setProperty(property, document->property(property).toInt() + change);
}

} // namespace

JoiningLastStep::JoiningLastStep(QTextCursor &cursor)
    : m_cursor(cursor)
{
    count(cursor.document(), JoiningProperty, 1);
    count(cursor.document(), MadeProperty, 1);
    m_cursor.joinPreviousEditBlock();
}

JoiningLastStep::~JoiningLastStep()
{
    m_cursor.endEditBlock();
    count(m_cursor.document(), JoiningProperty, -1);
}

bool JoiningLastStep::UnderWay(const QTextDocument *document)
{
    return document->property(JoiningProperty).toInt() > 0;
}

int JoiningLastStep::MadeOn(const QTextDocument *document)
{
    return document->property(MadeProperty).toInt();
}

} // namespace textbox
