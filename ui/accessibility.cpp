// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "Unit1.h"
#include "kindbox.h"
#include "panel.h"
#include "textbox.h"
#include "textboxaccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

// The kind box as Qt presents an editable combo box, but named by its
// accessible name: on Linux Qt names such a box by its current text, and a
// screen reader then announces "Цитата, combo box" with no word of what it
// is for.
class KindBoxAccessible : public QAccessibleWidget
{
public:
    explicit KindBoxAccessible(KindBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box()->lineEdit()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = true;
        return state;
    }

    // The list, then the field.
    int childCount() const override { return 2; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child->object() == box()->view())
            return 0;
        return child->object() == box()->lineEdit() ? 1 : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return box()->lineEdit()->rect().contains(x, y) ? child(1) : nullptr;
    }

    // The field takes no focus of its own; it is where typing goes.
    QAccessibleInterface *focusChild() const override { return child(1); }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    KindBox *box() const { return static_cast<KindBox *>(widget()); }
};

QAccessibleInterface *windowControls(const QString &, QObject *object)
{
    if (auto *kindBox = dynamic_cast<KindBox *>(object))
        return new KindBoxAccessible(kindBox);
    if (auto *textBox = dynamic_cast<TextBox *>(object))
        return TextBoxAccessible(textBox);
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
    InstallTextBoxChanges();
}
