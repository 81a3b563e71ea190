// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// A one-line edit that never holds a line break, however text reaches it
// (paste, drop, setText): of text that brings one, only what comes before
// its first CR or LF goes in. What it shows is what it holds. No length
// limit.
class OneLineEdit : public QLineEdit
{
public:
    explicit OneLineEdit(QWidget *parent = nullptr);
};
