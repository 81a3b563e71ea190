// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <QTest>

#include <memory>

// A text box of the type `Box`, the size of the window's body, holding
// `text`, its new breaks of the form `newLineBreak`, focused; null if it
// never showed.
template <typename Box>
std::unique_ptr<Box> shownBox(const QString &text, QStringView newLineBreak = u"\r\n")
{
    auto box = std::make_unique<Box>();
    box->resize(312, 249);
    box->show();
    if (!QTest::qWaitForWindowExposed(box.get()))
        return nullptr;
    box->setNewLineBreak(newLineBreak);
    box->setText(text);
    box->setFocus();
    return box;
}
