#include "page.h"
#include "safekeeping.h"

#include "fresh.h"
#include "pagefile_p.h"
#include "place.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace page::detail {

namespace {

// The longest name most file systems take, in bytes.
constexpr qsizetype NameMax = 255;

// The copy's name: the page's, cut where it must be to leave room for the
// time, and the time.
QByteArray copyNameFor(const QByteArray &pageName, int attempt)
{
    QByteArray suffix = '.' + QDateTime::currentDateTime().toString(u"yyyy-MM-dd-HHmmss"_s).toLatin1();
    if (attempt > 0)
        suffix += '-' + QByteArray::number(attempt + 1);
    suffix += ".bak";
    QByteArray name = pageName.left(NameMax - suffix.size());
    while (name.size() < pageName.size() && !name.isEmpty() && (name.back() & 0xC0) == 0x80)
        name.chop(1); // not in the middle of a UTF-8 character
    return name + suffix;
}

// `parent`/`name`, made if missing, where it is the saver's own and no one
// else may enter it.
std::optional<UniqueFd> privateFolder(const QString &parent, const QString &name)
{
    if (!QDir::isAbsolutePath(parent) || !QDir().mkpath(parent))
        return std::nullopt;
    const QByteArray path = FileNameBytes(parent + u'/' + name);
    ::mkdir(path.constData(), 0700);
    UniqueFd folder(::open(path.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (!folder.isValid() || ::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid()
        || (status.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

QString stateHome()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty())
        return state;
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QString() : home + u"/.local/state"_s;
}

// Copies the page into `folder`; false where the folder does not take it.
bool copyInto(UniqueFd folder, const QString &folderPath, int page, qint64 size, const QByteArray &pageName,
              PageCopy &copy)
{
    std::optional<FreshFile> fresh = FreshFile::create(folder.get(), 0600);
    if (!fresh || !copyContents(page, fresh->fd(), size) || ::fsync(fresh->fd()) != 0)
        return false;
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = copyNameFor(pageName, attempt);
        if (fresh->link(name)) {
            syncFolder(folder.get());
            copy.file = UniqueFd(::dup(fresh->fd()));
            copy.path = folderPath + u'/' + FileNameFromBytes(name);
            copy.name = name;
            copy.folder = std::move(folder);
            return true;
        }
        if (errno != EEXIST || attempt == 99)
            return false;
    }
}

} // namespace

PageCopy KeepPageCopy(int page, qint64 size, const PagePlace &place, bool besidePage)
{
    PageCopy copy;
    if (besidePage) {
        UniqueFd beside(::fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0));
        if (copyInto(std::move(beside), FileNameFromBytes(place.folderPath), page, size, place.name, copy))
            return copy;
    }
    const QString user = QString::number(::geteuid());
    const std::pair<QString, QString> privateFolders[] = {
        {stateHome(), u"htmlpage"_s},
        {qEnvironmentVariable("XDG_RUNTIME_DIR"), u"htmlpage"_s},
        {QDir::tempPath(), u"htmlpage-"_s + user},
    };
    for (const auto &[parent, name] : privateFolders) {
        std::optional<UniqueFd> folder = privateFolder(parent, name);
        if (folder && copyInto(std::move(*folder), QDir::cleanPath(parent + u'/' + name), page, size, place.name, copy))
            return copy;
    }
    throw streamWriteError();
}

void RemovePageCopy(const PageCopy &copy)
{
    ::unlinkat(copy.folder.get(), copy.name.constData(), 0);
}

} // namespace page::detail
