// SPDX-License-Identifier: GPL-3.0-or-later
#include "displaycheck.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's messages are held back while the application object is constructed, then replayed in order
// through the previous handler; a fatal one in that time ends the process with a single line of
// its own instead.
struct HeldMessage
{
    QtMsgType type;
    QString text;
};

QList<HeldMessage> &heldMessages()
{
    static QList<HeldMessage> messages;
    return messages;
}

void holdOrEnd(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages().append({type, text});
        return;
    }
    std::fputs("htmlpage: программе нужен графический сеанс: не удалось подключиться к дисплею.\n",
               stderr);
    // Returning from a fatal message would let Qt abort the process; this exits with a plain
    // failure status, running no destructors or exit handlers.
    std::_Exit(EXIT_FAILURE);
}

} // namespace

std::unique_ptr<QApplication> ApplicationOnADisplay(int &argc, char **argv)
{
    const QtMessageHandler qts = qInstallMessageHandler(holdOrEnd);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qts);
    // Only after the earlier handler is back: qt_message_output calls the installed one, and
    // holdOrEnd would append to the list being walked.
    for (const HeldMessage &message : heldMessages())
        qt_message_output(message.type, QMessageLogContext(), message.text);
    heldMessages().clear();
    return application;
}
