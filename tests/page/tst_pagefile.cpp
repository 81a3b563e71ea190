/*
 * Checks how a page reaches the disk: the file name gets its suffix, the text becomes a byte order
 * mark followed by UTF-8, and a refused save reports why and leaves the folder as it was. Tests
 * that touch the disk work in a temporary folder of their own, save there, then read the bytes
 * back or list the entries to find leftovers.
 */
#include "page.h"

#include "files.h"
#include "savefailure.h"
#include "systemreason.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace page;

class TestPageFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageFileName_data();
    void pageFileName();
    void writePage_bytes_data();
    void writePage_bytes();
    void writePage_shorterOverLonger_leavesNothingOfTheOld();
    void writePage_cannotCreate_data();
    void writePage_cannotCreate();
};

namespace {


// Both values go into one arg() call, which fills the places in a single pass, so a "%2" inside
// the path stays as it is.
QString cannotCreate(const QString &path, int error)
{
    return u"Cannot create file \"%1\". %2"_s.arg(QDir::toNativeSeparators(path), systemReason(error));
}

} // namespace

void TestPageFile::pageFileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain name") << u"index"_s << u"index.html"_s;
    QTest::newRow("full path") << u"/site/index"_s << u"/site/index.html"_s;
    // The suffix is added without looking at the name, so "index.html" gains a second one.
    QTest::newRow("already .html") << u"index.html"_s << u"index.html.html"_s;
    QTest::newRow("trailing dot") << u"page."_s << u"page..html"_s;
}

void TestPageFile::pageFileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);

    QCOMPARE(PageFileName(chosen), expected);
}

void TestPageFile::writePage_bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    const QString initialPage =
        AssemblePage(TextFromLines(HeadTemplate), QString(), TextFromLines(TailTemplate));
    // An empty text still makes a file of three bytes, the mark alone.
    QTest::newRow("three empty texts") << QString() << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("initial page") << initialPage << withByteOrderMark(initialPage);
    // Six letters give twelve bytes; with the tags' 15 and the mark's 3 the file holds 30.
    QTest::newRow("Cyrillic letters take two bytes each")
        << u"<title>Пустая</title>"_s
        << QByteArray("\xEF\xBB\xBF<title>\xD0\x9F\xD1\x83\xD1\x81\xD1\x82\xD0\xB0\xD1\x8F</title>");
    // The literal is split after the mark because "a" and "b" are hex digits and would be read as
    // part of the \xBF escape.
    QTest::newRow("CR LF as it stands, nothing appended") << u"a\r\nb\r\n"_s << QByteArray("\xEF\xBB\xBF" "a\r\nb\r\n");
    QTest::newRow("astral character takes four bytes") << u"😀"_s << QByteArray("\xEF\xBB\xBF\xF0\x9F\x98\x80");
    // Text is encoded in slices of 2^20 code units; a pair split between two
    // slices must still come out as one character.
    const QString straddling = QString((1 << 20) - 1, u'a') + u"😀b"_s;
    // The high surrogate is unit 1048575, the last of the first slice, and the low one opens the
    // second. Encoding each slice by itself would turn the pair into two U+FFFD.
    QTest::newRow("surrogate pair across a slice boundary") << straddling << withByteOrderMark(straddling);
    // Here no low surrogate follows, so a half held back for the next slice has to be written out
    // at the end of the text, not lost.
    const QString highAtBoundary = QString((1 << 20) - 1, u'a') + QChar(0xD83D);
    QTest::newRow("lone high surrogate at a slice boundary")
        << highAtBoundary
        << QByteArray("\xEF\xBB\xBF") + QByteArray((1 << 20) - 1, 'a') + QByteArray("\xEF\xBF\xBD");
    // A lone surrogate is no character: it is saved as U+FFFD.
    QTest::newRow("lone high surrogate at the end")
        << u"a"_s + QChar(0xD83D) << QByteArray("\xEF\xBB\xBF" "a\xEF\xBF\xBD");
    // Only the lone half is replaced; the "b" after it must survive.
    QTest::newRow("lone low surrogate inside")
        << u"a"_s + QChar(0xDE00) + u"b"_s << QByteArray("\xEF\xBB\xBF" "a\xEF\xBF\xBD" "b");
    // The length is given because the constructor would otherwise stop at the NUL: 3 bytes of mark
    // and 3 of text.
    QTest::newRow("NUL character kept") << u"a"_s + QChar(0) + u"b"_s << QByteArray("\xEF\xBB\xBF" "a\0b", 6);
    QTest::newRow("no-break space kept") << u"a\u00A0b"_s << QByteArray("\xEF\xBB\xBF" "a\xC2\xA0" "b");
}

void TestPageFile::writePage_bytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);

    WritePage(path, text);

    QCOMPARE(readBytes(path), expected);
    // A single entry shows that saving left no temporary file beside the page.
    QCOMPARE(entriesOf(dir.path()), QStringList{u"index.html"_s});
}

// The new file is 8 bytes against 10000, so an overwrite without truncation would leave a run of
// "x" behind the text.
void TestPageFile::writePage_shorterOverLonger_leavesNothingOfTheOld()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(writeBytes(path, QByteArray(10000, 'x')));

    WritePage(path, u"short"_s);

    QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF" "short"));
}

void TestPageFile::writePage_cannotCreate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reportedPath");
    QTest::addColumn<int>("error");

    QTest::newRow("folder does not exist") << u"missing/index.html"_s << u"missing/index.html"_s
                                           << SystemError::MissingFolder;
    QTest::newRow("parent is a regular file") << u"file/index.html"_s << u"file/index.html"_s
                                              << SystemError::ParentIsAFile;
    QTest::newRow("target is a folder") << u"folder"_s << u"folder"_s << SystemError::TargetIsAFolder;
    // 257 characters in all, past the 255 bytes that common file systems allow for one name.
    const QString tooLong = QString(252, u'n') + u".html"_s;
    QTest::newRow("name longer than the file system allows") << tooLong << tooLong << SystemError::NameTooLong;
    // "folder" exists, so it is "missing" that fails; the message shows the path with "folder/.."
    // folded away.
    QTest::newRow("path reported clean") << u"folder/../missing/x"_s << u"missing/x"_s << SystemError::MissingFolder;
}

void TestPageFile::writePage_cannotCreate()
{
    QFETCH(QString, name);
    QFETCH(QString, reportedPath);
    QFETCH(int, error);
    QTemporaryDir dir;
    // The rows rely on these two entries: "file" stands where a parent folder is needed, and
    // "folder" where the page should go. They must exist before the listing is taken.
    QVERIFY(writeBytes(dir.filePath(u"file"_s), "keep"));
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    const QStringList before = entriesOf(dir.path());

    QCOMPARE(failureOf(dir.filePath(name), u"page"_s),
             cannotCreate(dir.filePath(reportedPath), error));
    // A failed save may neither add an entry nor touch the file that was in its way.
    QCOMPARE(entriesOf(dir.path()), before);
    QCOMPARE(readBytes(dir.filePath(u"file"_s)), QByteArray("keep"));
}

QTEST_GUILESS_MAIN(TestPageFile)
#include "tst_pagefile.moc"
