// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "Unit1.h"
#include "kindbox.h"
#include "panel.h"
#include "textboxaccessible.h"

#include <QAccessibleWidget>

namespace {

QAccessibleInterface *windowControls(const QString &, QObject *object)
{
    if (auto *kindBox = dynamic_cast<KindBox *>(object))
        return KindBoxAccessible(kindBox);
    if (auto *panel = dynamic_cast<Panel *>(object))
        return new QAccessibleWidget(panel, QAccessible::Pane);
    if (auto *window = dynamic_cast<TForm1 *>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    // Asked before Qt's own factory, which was installed with the
    // application: factories installed later are asked first.
    static const bool installed = (QAccessible::installFactory(windowControls), true);
    Q_UNUSED(installed);
    textbox::InstallAccessibility();
}
