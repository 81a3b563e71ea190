// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows rule for a link on the way to a page: which folders count as
// shared, and whose links are followed in them. Wine gives every file the
// same owner and shows no link as one, so the rule is held to security
// descriptors made from SDDL, as Windows would read them from a folder.

#include "owners.h"

#include <QTest>

#include <sddl.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Three users: the saver, the folder's owner and someone else.
const QString Saver = u"S-1-5-21-1000-2000-3000-1001"_s;
const QString FolderOwner = u"S-1-5-21-1000-2000-3000-1002"_s;
const QString Stranger = u"S-1-5-21-1000-2000-3000-1003"_s;

struct LocalFreeDeleter
{
    void operator()(void *memory) const { LocalFree(memory); }
};
using Local = std::unique_ptr<void, LocalFreeDeleter>;

Local sidOf(const QString &text)
{
    PSID sid = nullptr;
    if (!text.isEmpty())
        ConvertStringSidToSidW(reinterpret_cast<const wchar_t *>(text.utf16()), &sid);
    return Local(sid);
}

Local descriptorOf(const QString &sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(
        reinterpret_cast<const wchar_t *>(sddl.utf16()), SDDL_REVISION_1, &descriptor, nullptr);
    return Local(descriptor);
}

// A link's reparse data as Windows gives it: the tag, the length, then the
// names' offsets and lengths in bytes (and a symbolic link's flags), then
// the names in UTF-16.
QByteArray reparseData(quint32 tag, const QString &substitute, quint32 flags = 0)
{
    const QString print = substitute.startsWith(u"\\??\\"_s) ? substitute.mid(4) : substitute;
    QByteArray names;
    names.append(reinterpret_cast<const char *>(substitute.utf16()), substitute.size() * 2);
    names.append(reinterpret_cast<const char *>(print.utf16()), print.size() * 2);
    QByteArray header;
    const auto add = [&header](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header.append(char(value >> (8 * i)));
    };
    const bool symbolicLink = tag == IO_REPARSE_TAG_SYMLINK;
    add(tag, 4);
    add(quint32(names.size() + (symbolicLink ? 12 : 8)), 2);
    add(0, 2);
    add(0, 2);
    add(quint32(substitute.size() * 2), 2);
    add(quint32(substitute.size() * 2), 2);
    add(quint32(print.size() * 2), 2);
    if (symbolicLink)
        add(flags, 4);
    return header + names;
}

// A folder of FolderOwner's with `access` as its access list.
QString folderWith(const QString &access)
{
    return u"O:"_s + FolderOwner + u"D:"_s + access;
}

} // namespace

class TestSharedFolderWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plantedByStranger_data();
    void plantedByStranger();
    void folderWithoutAccessList_isShared();
    void linkTarget_data();
    void linkTarget();
};

void TestSharedFolderWindows::plantedByStranger_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("linkOwner"); // empty: hidden
    QTest::addColumn<bool>("planted");

    // Everyone may add files, as in a folder shared with all.
    const QString everyoneAdds = folderWith(u"(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;WD)"_s);
    QTest::newRow("everyone adds, a stranger's link") << everyoneAdds << Stranger << true;
    QTest::newRow("everyone adds, the saver's link") << everyoneAdds << Saver << false;
    QTest::newRow("everyone adds, the folder owner's link") << everyoneAdds << FolderOwner << false;
    QTest::newRow("everyone adds, the system's link") << everyoneAdds << u"S-1-5-18"_s << false;
    QTest::newRow("everyone adds, administrators' link")
        << everyoneAdds << u"S-1-5-32-544"_s << false;
    QTest::newRow("everyone adds, a link that hides its owner")
        << everyoneAdds << QString() << true;

    // As a drive's root: users may make folders in it, and nothing more.
    QTest::newRow("users make folders only, a stranger's link")
        << folderWith(u"(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x4;;;BU)(A;;0x1200a9;;;BU)"_s) << Stranger
        << true;
    QTest::newRow("authenticated users write (GW), a stranger's link")
        << folderWith(u"(A;;GW;;;AU)"_s) << Stranger << true;

    // Folders only their owner, the saver and the system may add to.
    const QString own = folderWith(u"(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;"_s + FolderOwner
                                   + u")(A;;FA;;;"_s + Saver + u")(A;;0x1200a9;;;WD)"_s);
    QTest::newRow("others only read, a stranger's link") << own << Stranger << false;
    QTest::newRow("others only read, a link that hides its owner") << own << QString() << false;
    QTest::newRow("write granted to CREATOR OWNER, a stranger's link")
        << folderWith(u"(A;OICIIO;FA;;;CO)(A;;0x1200a9;;;WD)"_s) << Stranger << false;
    QTest::newRow("write for everyone on what it holds only (inherit-only)")
        << folderWith(u"(A;OICIIO;FA;;;WD)(A;;0x1200a9;;;WD)"_s) << Stranger << false;
}

void TestSharedFolderWindows::plantedByStranger()
{
    QFETCH(QString, folder);
    QFETCH(QString, linkOwner);
    QFETCH(bool, planted);
    const Local descriptor = descriptorOf(folder);
    const Local saver = sidOf(Saver);
    const Local owner = sidOf(linkOwner);
    QVERIFY2(descriptor, qPrintable(folder));

    QCOMPARE(page::detail::PlantedByStranger(descriptor.get(), owner.get(), saver.get()), planted);
}

// No access list lets everyone in. Made by hand: Wine reads the SDDL for
// it, "D:NO_ACCESS_CONTROL", as an empty list, which lets no one in.
void TestSharedFolderWindows::folderWithoutAccessList_isShared()
{
    const Local folderOwner = sidOf(FolderOwner);
    SECURITY_DESCRIPTOR folder;
    QVERIFY(InitializeSecurityDescriptor(&folder, SECURITY_DESCRIPTOR_REVISION));
    QVERIFY(SetSecurityDescriptorOwner(&folder, folderOwner.get(), FALSE));
    QVERIFY(SetSecurityDescriptorDacl(&folder, TRUE, nullptr, FALSE));
    const Local saver = sidOf(Saver);

    QVERIFY(page::detail::PlantedByStranger(&folder, sidOf(Stranger).get(), saver.get()));
    QVERIFY(!page::detail::PlantedByStranger(&folder, saver.get(), saver.get()));
}

// Where a link leads, from its reparse data, so that the names on the way
// there are walked too. (Wine shows no link as one: the data is made here.)
void TestSharedFolderWindows::linkTarget_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("target");

    const QString link = u"C:/a/link"_s;
    QTest::newRow("symbolic link, absolute")
        << reparseData(IO_REPARSE_TAG_SYMLINK, uR"(\??\D:\shared\pages)"_s) << u"D:/shared/pages"_s;
    QTest::newRow("symbolic link, relative")
        << reparseData(IO_REPARSE_TAG_SYMLINK, uR"(..\b\c)"_s, 1) << u"C:/b/c"_s;
    QTest::newRow("symbolic link to a share")
        << reparseData(IO_REPARSE_TAG_SYMLINK, uR"(\??\UNC\server\share\x)"_s)
        << u"//server/share/x"_s;
    QTest::newRow("junction") << reparseData(IO_REPARSE_TAG_MOUNT_POINT, uR"(\??\E:\site)"_s)
                              << u"E:/site"_s;
    QTest::newRow("a volume's name, no path")
        << reparseData(IO_REPARSE_TAG_MOUNT_POINT, uR"(\??\Volume{1234})"_s) << QString();
    QTest::newRow("not a link") << reparseData(0x8000001B, uR"(\??\C:\x)"_s) << QString();
    QTest::newRow("cut short")
        << reparseData(IO_REPARSE_TAG_SYMLINK, uR"(\??\D:\shared)"_s).left(24) << QString();
}

void TestSharedFolderWindows::linkTarget()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, target);
    QCOMPARE(page::detail::LinkTarget(data, u"C:/a/link"_s), target);
}

QTEST_GUILESS_MAIN(TestSharedFolderWindows)
#include "tst_sharedfolder_win.moc"
