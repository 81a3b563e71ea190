// SPDX-License-Identifier: GPL-3.0-or-later
// Saving into a shared sticky folder (mode 1777, like the system's temporary
// folder, or 1770, a group's) where another user may have planted a link or
// a file under the page's name: what the kernel's protected_symlinks and
// protected_regular refuse is refused here too, whatever the system's
// settings, and so is a link a group member planted, as root and as an
// ordinary user; what is the saver's own is saved.

#include "page.h"

#include "files.h"
#include "expectedmessages.h"
#include "savefailure.h"
#include "syscalls.h"
#include "systemreason.h"
#include "unprivileged.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A user who is neither root nor the saver.
constexpr uid_t Stranger = 4242;

// The folders of a row: base/shared (1777, root's), base/home (the saver's,
// private), base/home/private.html (the saver's own file, not a page).
struct Scene
{
    QString base;
    uid_t saver;

    QString at(const QString &relative) const { return base + u'/' + relative; }
    QString shared() const { return at(u"shared"_s); }
    QString privateFile() const { return at(u"home/private.html"_s); }
};

using Setup = std::function<bool(const Scene &)>;

bool symlinkAs(const QString &link, const QString &target, uid_t owner)
{
    const QByteArray name = QFile::encodeName(link);
    return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0
        && ::lchown(name.constData(), owner, owner) == 0;
}

bool fileAs(const QString &path, uid_t owner, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return writeBytes(path, "planted") && ::chown(name.constData(), owner, owner) == 0
        && ::chmod(name.constData(), mode) == 0;
}

const QByteArray Secret = "secret";
const QString Page = QStringLiteral("shared/page.html");
const QString PrivateFile = QStringLiteral("home/private.html");

// A scene in the shared folder: what is planted there, the name saved to,
// by whom, and what must follow.
struct Planted
{
    Setup setup;
    QString saveAs = Page; // relative to the scene's base
    bool byRoot = false; // else saved by the user nobody
    QString refusal = {}; // the reason; none where the page is saved
    QString landsIn = {}; // where the page lands, when saved
    bool swapBeforeOpening = false; // the page swapped for a stranger's link or file after the walk
};

} // namespace

Q_DECLARE_METATYPE(Planted)

class TestSharedFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plantedLinksAndFiles_data();
    void plantedLinksAndFiles();
};

void TestSharedFolder::plantedLinksAndFiles_data()
{
    QTest::addColumn<Planted>("planted");

    const auto strangersLink = [](const Scene &s) {
        return symlinkAs(s.at(u"shared/page.html"_s), s.privateFile(), Stranger);
    };
    const auto saversLink = [](const Scene &s) {
        return symlinkAs(s.at(u"shared/page.html"_s), s.privateFile(), s.saver);
    };
    const auto ownersLink = [](const Scene &s) {
        return symlinkAs(s.at(u"shared/page.html"_s), s.privateFile(), 0);
    };
    const auto strangersFile = [](const Scene &s) {
        return fileAs(s.at(u"shared/page.html"_s), Stranger, 0666);
    };
    const auto ownersFile = [](const Scene &s) {
        return fileAs(s.at(u"shared/page.html"_s), 0, 0666);
    };
    const auto saversFile = [](const Scene &s) {
        return fileAs(s.at(u"shared/page.html"_s), s.saver, 0644);
    };
    const auto throughOwnLink = [=](const Scene &s) {
        return strangersLink(s)
            && symlinkAs(s.at(u"home/go.html"_s), s.at(u"shared/page.html"_s), s.saver);
    };
    const auto strangersFolderLink = [](const Scene &s) {
        return symlinkAs(s.at(u"shared/dir"_s), s.at(u"home"_s), Stranger);
    };
    const auto notWorldWritable = [=](const Scene &s) {
        return ::chmod(QFile::encodeName(s.shared()).constData(), 01755) == 0 && strangersLink(s);
    };
    // Shared with a group only (1770), as project folders are: the kernel's
    // protected_regular=2 guards files there, and a member's link is no
    // safer than a member's file.
    const auto groupsFolder = [](const Scene &s) {
        const QByteArray shared = QFile::encodeName(s.shared());
        return ::chown(shared.constData(), 0, AsUnprivilegedUser::Nobody) == 0
            && ::chmod(shared.constData(), 01770) == 0;
    };
    const auto strangersFileInGroupsFolder = [=](const Scene &s) {
        return groupsFolder(s) && strangersFile(s);
    };
    const auto strangersLinkInGroupsFolder = [=](const Scene &s) {
        return groupsFolder(s) && strangersLink(s);
    };
    const auto pageWithSecondName = [](const Scene &s) {
        return fileAs(s.at(u"shared/page.html"_s), s.saver, 0644)
            && hardLink(s.privateFile(), s.at(u"home/other.html"_s));
    };
    using namespace message::reason;
    QTest::newRow("stranger's link to the saver's file, saved by a user")
        << Planted{.setup = strangersLink, .refusal = StrangersLink};
    QTest::newRow("stranger's link to root's file, saved by root")
        << Planted{.setup = strangersLink, .byRoot = true, .refusal = StrangersLink};
    QTest::newRow("stranger's link reached through the saver's own")
        << Planted{.setup = throughOwnLink, .saveAs = u"home/go.html"_s, .refusal = StrangersLink};
    QTest::newRow("stranger's link as a folder on the way")
        << Planted{.setup = strangersFolderLink,
                   .saveAs = u"shared/dir/private.html"_s,
                   .refusal = StrangersLink};
    QTest::newRow("stranger's file under the page's name, saved by a user")
        << Planted{.setup = strangersFile, .refusal = StrangersFile};
    QTest::newRow("stranger's file under the page's name, saved by root")
        << Planted{.setup = strangersFile, .byRoot = true, .refusal = StrangersFile};
    QTest::newRow("page swapped for a stranger's link before it is opened") << Planted{
        .setup = pageWithSecondName, .refusal = StrangersLink, .swapBeforeOpening = true};
    QTest::newRow("page swapped for a stranger's file before it is opened") << Planted{
        .setup = pageWithSecondName, .refusal = StrangersFile, .swapBeforeOpening = true};
    QTest::newRow("stranger's file in a folder shared with a group, saved by a member")
        << Planted{.setup = strangersFileInGroupsFolder, .refusal = StrangersFile};
    QTest::newRow("stranger's link in a folder shared with a group, saved by a member")
        << Planted{.setup = strangersLinkInGroupsFolder, .refusal = StrangersLink};
    QTest::newRow("saver's own link is followed")
        << Planted{.setup = saversLink, .landsIn = PrivateFile};
    QTest::newRow("folder owner's link is followed")
        << Planted{.setup = ownersLink, .landsIn = PrivateFile};
    QTest::newRow("stranger's link in a folder others may not write to is followed")
        << Planted{.setup = notWorldWritable, .landsIn = PrivateFile};
    QTest::newRow("folder owner's file is saved") << Planted{.setup = ownersFile, .landsIn = Page};
    QTest::newRow("saver's own page is saved") << Planted{.setup = saversFile, .landsIn = Page};
}

void TestSharedFolder::plantedLinksAndFiles()
{
    QFETCH(Planted, planted);
    const auto &[setup, saveAs, byRoot, refusal, landsIn, swapBeforeOpening] = planted;
    const bool asNobody = !byRoot;
    if (geteuid() != 0)
        QSKIP("Planting another user's files, and saving as another user, need root");
    QTemporaryDir dir;
    QTemporaryDir state; // for a copy of a page written in place
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const Scene scene{dir.path(), asNobody ? AsUnprivilegedUser::Nobody : 0};
    QCOMPARE(::chmod(QFile::encodeName(scene.base).constData(), 0755), 0);
    QVERIFY(QDir(scene.base).mkdir(u"shared"_s) && QDir(scene.base).mkdir(u"home"_s));
    QCOMPARE(::chmod(QFile::encodeName(scene.shared()).constData(), 01777), 0);
    QCOMPARE(::chown(QFile::encodeName(scene.at(u"home"_s)).constData(), scene.saver, scene.saver),
             0);
    QCOMPARE(::chown(QFile::encodeName(state.path()).constData(), scene.saver, scene.saver), 0);
    QVERIFY(fileAs(scene.privateFile(), scene.saver, 0600)
            && writeBytes(scene.privateFile(), Secret));
    QVERIFY(setup(scene));
    const QString pagePath = scene.at(saveAs);
    // Between the walk and the opening, a stranger puts a link or a file of
    // theirs in the page's place.
    const bool swapFile = refusal == message::reason::StrangersFile;
    QVERIFY(!swapBeforeOpening
            || (swapFile ? fileAs(scene.at(u"shared/swap"_s), Stranger, 0666)
                         : symlinkAs(scene.at(u"shared/swap"_s), scene.privateFile(), Stranger)));
    bool swapped = false;
    std::optional<syscalls::HookGuard> hook;
    if (swapBeforeOpening) {
        hook.emplace([&](const syscalls::Event &event) {
            if (event.call == syscalls::Call::Open && !swapped
                && QFile::decodeName(event.name).endsWith(u"page.html"_s)) {
                // The stranger's move, which the saver could not make.
                const uid_t saver = ::geteuid();
                swapped = ::seteuid(0) == 0
                    && ::rename(QFile::encodeName(scene.at(u"shared/swap"_s)).constData(),
                                QFile::encodeName(pagePath).constData())
                        == 0;
                QVERIFY(::seteuid(saver) == 0 && swapped);
            }
        });
    }

    QString failure;
    {
        std::optional<AsUnprivilegedUser> nobody;
        if (asNobody)
            QVERIFY(nobody.emplace().permissionsApply());
        failure = failureOf(pagePath, u"page"_s);
    }
    hook.reset();
    QCOMPARE(swapped, swapBeforeOpening);

    QCOMPARE(failure, refusal.isEmpty() ? QString() : message::cannotCreate(pagePath, refusal));
    if (!landsIn.isEmpty())
        QCOMPARE(readBytes(scene.at(landsIn)),
                 QByteArray("\xEF\xBB\xBF"
                            "page"));
    if (landsIn != u"home/private.html"_s)
        QCOMPARE(readBytes(scene.privateFile()), Secret);
    if (swapBeforeOpening && swapFile)
        QCOMPARE(readBytes(pagePath), QByteArray("planted"));
    QCOMPARE(entriesOf(state.path() + u"/htmlpage"_s), QStringList());
}

QTEST_GUILESS_MAIN(TestSharedFolder)
#include "tst_sharedfolder.moc"
