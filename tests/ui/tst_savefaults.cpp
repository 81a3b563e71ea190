// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that fail, through the window: the error box says exactly what went
// wrong, every text stays as it was, and no file is touched or left behind
// but the one the user named.

#include "Unit1.h"

#include "drive.h"
#include "files.h"
#include "expectedmessages.h"
#include "savefault.h"
#include "russiantexts.h"
#include "systemreason.h"
#include "pagetextbox.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(FaultDuringSave::Kind)

class TestSaveFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saveFails_showsErrorAndChangesNothing_data();
    void saveFails_showsErrorAndChangesNothing();

private:
    QTemporaryDir m_state;
};

void TestSaveFaults::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Where a page written in place keeps its copy when not beside it.
    QVERIFY(m_state.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    qputenv("LOCALAPPDATA", QFile::encodeName(QDir::toNativeSeparators(m_state.path())));
    // As the program runs: Qt's own texts in Russian. A reason must still
    // come from one source, the C library, for every failure alike.
    InstallRussianQtTexts();
}

void TestSaveFaults::saveFails_showsErrorAndChangesNothing_data()
{
    QTest::addColumn<FaultDuringSave::Kind>("fault");
    QTest::addColumn<QString>("typedName"); // in the folder where the fault applies
    QTest::addColumn<QString>("reason"); // empty for "Stream write error"
    QTest::addColumn<bool>("secondName"); // the earlier page has one: it is written in place

    const QString longName(252, u'n'); // fits the dialog; with ".html" it is too long
    QTest::newRow("folder does not exist") << FaultDuringSave::None << u"missing/index"_s
                                           << systemReason(SystemError::MissingFolder) << false;
    QTest::newRow("parent is a regular file") << FaultDuringSave::None << u"file/index"_s
                                              << systemReason(SystemError::ParentIsAFile) << false;
    QTest::newRow("folder name that looks like markup")
        << FaultDuringSave::None << u"<h1>R&amp;D</h1>/index"_s
        << systemReason(SystemError::AngleBracketsInAFolderName) << false;
    QTest::newRow("target is a folder")
        << FaultDuringSave::None << u"page"_s << message::folderUnderName() << false;
    QTest::newRow("name longer than the file system allows")
        << FaultDuringSave::None << longName << systemReason(SystemError::NameTooLong) << false;
    QTest::newRow("disk fills midway")
        << FaultDuringSave::DiskFull << u"index"_s << QString() << false;
    QTest::newRow("folder without write permission")
        << FaultDuringSave::NoWritePermission << u"index"_s
        << systemReason(SystemError::NoPermission) << false;
    QTest::newRow("disk fills midway, page written in place")
        << FaultDuringSave::DiskFull << u"index"_s << QString() << true;
}

void TestSaveFaults::saveFails_showsErrorAndChangesNothing()
{
    QFETCH(FaultDuringSave::Kind, fault);
    QFETCH(QString, typedName);
    QFETCH(QString, reason);
    QFETCH(bool, secondName);

    QTemporaryDir dir;
    const QString folder = dir.path();
    // Readable by the unprivileged user the last case runs as.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther);
    QVERIFY(writeBytes(dir.filePath(u"file"_s), "a file"));
    QVERIFY(writeBytes(dir.filePath(u"index.html"_s), QByteArray(100000, 'e'))); // the earlier page
    QVERIFY(QDir(folder).mkdir(u"page.html"_s));
    QVERIFY(QDir(folder).mkdir(u"locked"_s));
    QVERIFY(QFile::setPermissions(dir.filePath(u"locked"_s),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));

    const std::unique_ptr<TForm1> window = shownWindow();
    QVERIFY(window);
    TForm1 &form = *window;
    // A body well past the file size limit and the full disk below.
    form.HTML2->setText(QString(200000, u'ж') + u"\r\n"_s);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    const QStringList texts = textsOf(form);
    // Where the fault has a file system of its own, the earlier page is there.
    const QString saveFolder = FaultDuringSave::folderFor(fault, folder);
    const auto removeEarlierPage = qScopeGuard([&] {
        if (fault == FaultDuringSave::DiskFull && saveFolder != folder)
            QFile::remove(saveFolder + u"/index.html"_s);
    });
    const auto removeSecondName =
        qScopeGuard([&] { QFile::remove(saveFolder + u"/other.html"_s); });
    if (fault == FaultDuringSave::DiskFull && saveFolder != folder)
        QVERIFY(writeBytes(saveFolder + u"/index.html"_s, QByteArray(100000, 'e')));
    QVERIFY(!secondName || hardLink(saveFolder + u"/index.html"_s, saveFolder + u"/other.html"_s));
    const QMap<QString, QByteArray> files = snapshotOf(folder);
    const QMap<QString, QByteArray> filesWhereSaved = snapshotOf(saveFolder);

    SaveSeen saved;
    {
        const FaultDuringSave held(fault, saveFolder);
        QVERIFY2(held.applies(),
                 "the fault does not apply: run as root, or mount the fault folders");
        saved = saveThroughWindow(form, saveFolder + u'/' + typedName);
    }
    const ErrorBoxSeen &box = saved.error;

    const QString target = saveFolder + u'/' + typedName + u".html"_s;
    QVERIFY(saved.dialog.shown);
    QVERIFY(box.shown);
    QCOMPARE(box.text,
             message::inErrorBox(reason.isEmpty() ? message::StreamWriteError
                                                  : message::cannotCreate(target, reason)));
    QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(box.caption, QCoreApplication::applicationName());
    QCOMPARE(box.caption, u"tst_savefaults"_s);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    QCOMPARE(textsOf(form), texts);
    QCOMPARE(snapshotOf(folder), files);
    QCOMPARE(snapshotOf(saveFolder), filesWhereSaved);
    QVERIFY(form.isVisible());
    QCOMPARE(entriesOf(m_state.path() + u"/htmlpage"_s), QStringList());
}

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
