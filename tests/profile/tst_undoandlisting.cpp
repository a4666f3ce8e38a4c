// What every program's undo puts back and refuses, and how a history is
// listed with what each write changed: the profile library's, shared by
// the window and qorvanectl.
#include "HistoryListing.h"
#include "Undo.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

ParamTable tableWith(std::uint8_t xLow, std::uint8_t yLow = 0)
{
    ParamTable table{};
    table.fill(0);
    for (int slot = 0; slot < kAxisSlots; ++slot)
        table[tableIndex(2, slot)] = 10;
    table[tableIndex(0, 0)] = xLow;
    table[tableIndex(0, 1)] = yLow;
    return table;
}

StoredEntry stored(std::uint64_t sequence, const std::string &command, StickBlock before,
                   std::optional<StickBlock> written, bool unconfirmed = false)
{
    HistoryEntry entry;
    entry.time = "2027-01-04T10:00:0" + std::to_string(sequence) + "Z";
    entry.command = command;
    entry.before = std::move(before);
    entry.written = std::move(written);
    entry.unconfirmed = unconfirmed;
    return {sequence, "entry-" + std::to_string(sequence) + ".json", entry, {}};
}

StoredEntry unreadable(std::uint64_t sequence)
{
    return {sequence, "entry-" + std::to_string(sequence) + ".json", std::nullopt, "it is not JSON"};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<StoredEntry>)

class TestUndoAndListing : public QObject {
    Q_OBJECT
private slots:
    void undoChoice_data()
    {
        QTest::addColumn<std::vector<StoredEntry>>("entries");
        QTest::addColumn<int>("held");       // x.dz-low byte the joystick holds
        QTest::addColumn<QString>("chosen"); // command of the entry put back; empty: refused
        QTest::addColumn<QString>("refusal");

        const std::vector<StoredEntry> two{
            stored(2, "qorvanectl set x.dz-low=3", StickBlock{tableWith(20)}, StickBlock{tableWith(30)}),
            stored(1, "Qorvane window: Write", StickBlock{tableWith(10)}, StickBlock{tableWith(20)})};
        QTest::newRow("newest is put back") << two << 30 << "qorvanectl set x.dz-low=3" << QString();
        QTest::newRow("whatever the joystick holds now") << two << 77 << "qorvanectl set x.dz-low=3" << QString();
        QTest::newRow("nothing to put back")
            << two << 20 << QString()
            << "the joystick already holds what it held before \"qorvanectl set x.dz-low=3\" at "
               "2027-01-04T10:00:02Z, so that entry has nothing to put back; nothing was written to the joystick";
        QTest::newRow("empty history")
            << std::vector<StoredEntry>{} << 20 << QString()
            << "the history of Stick has no entry to put back; nothing was written to the joystick";
        QTest::newRow("only unreadable entries")
            << std::vector<StoredEntry>{unreadable(2), unreadable(1)} << 20 << QString()
            << "the history of Stick has no entry to put back; nothing was written to the joystick";
        QTest::newRow("an unreadable newest is passed over") << std::vector<StoredEntry>{unreadable(3), two[0], two[1]}
                                                             << 30 << "qorvanectl set x.dz-low=3" << QString();
        QTest::newRow("the defaults, which no bytes equal") << std::vector<StoredEntry>{stored(
            1, "Qorvane window: Default", StickBlock::defaults(), StickBlock{tableWith(5)})}
                                                            << 0 << "Qorvane window: Default" << QString();
    }

    void undoChoice()
    {
        QFETCH(std::vector<StoredEntry>, entries);
        QFETCH(int, held);
        QFETCH(QString, chosen);
        QFETCH(QString, refusal);

        const UndoChoice choice = chooseUndo(entries, tableWith(static_cast<std::uint8_t>(held)), "Stick");
        QCOMPARE(QString::fromStdString(choice.refusal), refusal);
        QCOMPARE(choice.entry.has_value(), !chosen.isEmpty());
        if (choice.entry)
            QCOMPARE(QString::fromStdString(choice.entry->command), chosen);
    }

    // Each entry's changes run from its block to what its write left: the
    // block it says it wrote, else the next entry's, else what the joystick
    // holds now.
    void listing()
    {
        const std::vector<StoredEntry> entries{
            stored(3, "qorvanectl set x.dz-low=3", StickBlock{tableWith(20, 5)}, std::nullopt, true),
            stored(2, "Qorvane window: Default", StickBlock{tableWith(20, 5)}, StickBlock::defaults()),
            stored(1, "Qorvane window: Write", StickBlock::defaults(), StickBlock{tableWith(20, 5)}),
        };
        const std::vector<ListedEntry> listed = listedEntries(entries, StickBlock{tableWith(30, 6)});
        QCOMPARE(listed.size(), std::size_t(3));
        QCOMPARE(changesSummary(listed[0]), std::string("unconfirmed: x.dz-low 2.0 -> 3.0, y.dz-low 0.5 -> 0.6"));
        QCOMPARE(changesSummary(listed[1]), std::string("no value changed"));
        QCOMPARE(changesSummary(listed[2]), std::string("from the joystick's own defaults"));
        QVERIFY(listingNeedsTheJoystick(entries));

        // A restore of the defaults is followed by what came next.
        const std::vector<ListedEntry> restored = listedEntries({entries[1]}, StickBlock::defaults());
        QCOMPARE(changesSummary(restored[0]), std::string("to the joystick's own defaults"));

        ParamTable many = tableWith(1, 2);
        for (int slot = 2; slot < kAxisSlots; ++slot)
            many[tableIndex(1, slot)] = 9;
        const std::vector<ListedEntry> more = listedEntries(
            {stored(1, "qorvanectl load game.json", StickBlock{tableWith(0)}, StickBlock{many})}, StickBlock{many});
        QCOMPARE(changesSummary(more[0]),
                 std::string("x.dz-low 0.0 -> 0.1, y.dz-low 0.0 -> 0.2, twist.dz-high 0.0 -> 0.9 and 5 more"));
    }
};

QTEST_GUILESS_MAIN(TestUndoAndListing)
#include "tst_undoandlisting.moc"
