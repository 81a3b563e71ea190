// SPDX-License-Identifier: GPL-3.0-or-later
// How a save goes, decided from what it finds under the page's name: the
// one rule both systems follow, as a table of the facts each fills in.

#include "savedecision.h"

#include <QTest>

using namespace page::detail;
using Kind = FoundPage::Kind;

Q_DECLARE_METATYPE(FoundPage)
Q_DECLARE_METATYPE(SaveDecision)

namespace {

FoundPage regularFile()
{
    return FoundPage{.kind = Kind::RegularFile};
}

} // namespace

class TestSaveDecision : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
};

void TestSaveDecision::decision_data()
{
    QTest::addColumn<FoundPage>("found");
    QTest::addColumn<SaveDecision>("expected");
    QTest::addColumn<bool>("opened"); // whether the page was looked inside

    const SaveDecision replace{SaveWay::Replace};
    const SaveDecision inPlace{SaveWay::InPlace};
    const auto refused = [](Refusal why) { return SaveDecision{SaveWay::Refuse, why}; };
    const auto with = [](auto change) {
        FoundPage found = regularFile();
        change(found);
        return found;
    };

    QTest::newRow("nothing there") << FoundPage{} << SaveDecision{SaveWay::NewPage} << false;
    QTest::newRow("a page of one name") << regularFile() << replace << true;
    QTest::newRow("a folder") << FoundPage{.kind = Kind::Folder} << refused(Refusal::Folder)
                              << false;
    QTest::newRow("a device, a pipe, a socket")
        << FoundPage{.kind = Kind::OtherFile} << refused(Refusal::NotARegularFile) << false;
    // Whatever else is true of it, a stranger's file is not written into.
    QTest::newRow("a stranger's page") << with([](FoundPage &f) { f.strangers = true; })
                                       << refused(Refusal::StrangersFile) << false;
    QTest::newRow("a stranger's page with other names, unreadable")
        << with([](FoundPage &f) { f.strangers = true, f.otherNames = true, f.readable = false; })
        << refused(Refusal::StrangersFile) << false;
    QTest::newRow("a stranger's folder")
        << FoundPage{.kind = Kind::Folder, .strangers = true} << refused(Refusal::Folder) << false;
    QTest::newRow("set-user-ID bit lost")
        << with([](FoundPage &f) { f.lost = LostOnSave::SetUserIdBit; })
        << refused(Refusal::WouldLose) << true;
    QTest::newRow("capabilities lost, even in place")
        << with([](FoundPage &f) { f.lost = LostOnSave::Capabilities, f.otherNames = true; })
        << refused(Refusal::WouldLose) << true;
    // A replace would leave the other names with the earlier page.
    QTest::newRow("other names") << with([](FoundPage &f) { f.otherNames = true; }) << inPlace
                                 << true;
    QTest::newRow("append-only folder, or a mount point")
        << with([](FoundPage &f) { f.replaceable = false; }) << inPlace << true;
    QTest::newRow("a new file could not keep all it is")
        << with([](FoundPage &f) { f.newFileKeepsAll = false; }) << inPlace << true;
    // In place needs a copy of the earlier page, which needs its bytes.
    QTest::newRow("other names, unreadable")
        << with([](FoundPage &f) { f.otherNames = true, f.readable = false; })
        << refused(Refusal::Unreadable) << true;
    QTest::newRow("not replaceable, unreadable")
        << with([](FoundPage &f) { f.replaceable = false, f.readable = false; })
        << refused(Refusal::Unreadable) << true;
    QTest::newRow("no new file, unreadable")
        << with([](FoundPage &f) { f.newFileKeepsAll = false, f.readable = false; })
        << refused(Refusal::Unreadable) << true;
    // A replace never reads the earlier page; where its new file fails
    // after all, the page is written in place, which does.
    QTest::newRow("unreadable, replaced")
        << with([](FoundPage &f) { f.readable = false; })
        << SaveDecision{SaveWay::Replace, Refusal::None, Refusal::Unreadable} << true;
}

// The decision from the walk's facts alone, until it looks inside: what is
// inside is the opposite of the row's until then.
void TestSaveDecision::decision()
{
    QFETCH(FoundPage, found);
    QFETCH(SaveDecision, expected);
    QFETCH(bool, opened);
    const FoundPage walked{.kind = found.kind,
                           .strangers = found.strangers,
                           .lost = LostOnSave::Capabilities,
                           .otherNames = !found.otherNames,
                           .replaceable = !found.replaceable,
                           .newFileKeepsAll = !found.newFileKeepsAll,
                           .readable = !found.readable};
    int looks = 0;
    const SaveDecision decided = DecideSave(walked, [&](FoundPage &inside) {
        ++looks;
        inside = found;
    });
    QCOMPARE(looks, opened ? 1 : 0);
    QCOMPARE(int(decided.way), int(expected.way));
    QCOMPARE(int(decided.refusal), int(expected.refusal));
    QCOMPARE(int(decided.withoutNewFile), int(expected.withoutNewFile));
}

QTEST_GUILESS_MAIN(TestSaveDecision)
#include "tst_savedecision.moc"
