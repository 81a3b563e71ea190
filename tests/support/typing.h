#pragma once

#include <QString>
#include <QTest>

// Types `text` into `widget` key by key. QTest::keyClicks goes through
// Latin-1 and would turn Cyrillic into question marks, so other characters
// are sent as key events that carry the character itself.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
