// SPDX-License-Identifier: GPL-3.0-or-later
#include "russiantexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

// Loads Qt's own qtbase catalogue for a fixed Russian locale and installs it only if loading
// succeeds.
void InstallRussianQtTexts()
{
    // The application object owns the translator, which must outlive this call: installTranslator
    // takes no ownership.
    auto *qtTexts = new QTranslator(QCoreApplication::instance());
    if (qtTexts->load(QLocale(QLocale::Russian, QLocale::Russia), u"qtbase"_s, u"_"_s,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
}
