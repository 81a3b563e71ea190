// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace page {

// The one exception type of the program. It carries the message exactly as
// the user is to read it; the window shows it and carries on.
class Error : public std::exception
{
public:
    explicit Error(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// What the program was doing with a file when the standard library failed
// it.
enum class FileAction { Open, Save };

// The message for a failure of the standard library's (memory running out,
// most often), in the program's own words: with the file it was opening or
// saving, or with none.
Error StandardFailure(const std::exception &failure, FileAction action, const QString &fileName);
Error StandardFailure(const std::exception &failure);

// Does `action` with the file `fileName`: a failure of the standard
// library's comes out as an Error naming the file.
template <typename Action>
decltype(auto) ActOnFile(FileAction what, const QString &fileName, Action &&action)
{
    try {
        return action();
    } catch (const Error &) {
        throw;
    } catch (const std::exception &failure) {
        throw StandardFailure(failure, what, fileName);
    }
}

} // namespace page
