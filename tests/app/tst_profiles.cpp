// Profiles in the window: the grid saved in the format qorvanectl writes,
// a profile loaded into the grid and marked where it differs from the
// joystick, nothing sent until Write, and a bad file leaving the grid as
// it was.
#include "FormFixture.h"
#include "HidDevice.h"
#include "HistoryPage.h"
#include "ProfileFormat.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct ProfileFixture : FormFixture {
    QTemporaryDir folder;

    ProfileFixture()
    {
        reply = sampleReply(0x01);
        readJoystick();
    }

    QString path(const char *name) const { return folder.filePath(QLatin1String(name)); }
    QString write(const char *name, const QByteArray &content) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }
    std::vector<double> grid() const
    {
        std::vector<double> values;
        for (const DecimalSpinEdit *edit : form.ParamEdits)
            values.push_back(edit->value());
        return values;
    }
    QString pageMessage() const { return form.historyPage()->findChild<QLabel *>("historyMessage")->text(); }
};

} // namespace

class TestProfiles : public QObject {
    Q_OBJECT
private slots:
    // What the window saves, qorvanectl's own reader takes back whole, and
    // it is the very document qorvanectl save writes for the same block.
    void saveWritesQorvanectlsFormat()
    {
        ProfileFixture f;
        f.editor(0, 0)->setValue(2.3);
        f.editor(7, 2)->setValue(12);
        const QString file = f.path("game.json");
        QVERIFY(f.form.saveProfile(file));
        QVERIFY(f.backend->transfers().empty());

        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const std::string text = saved.readAll().toStdString();
        ParamTable table{};
        for (int row = 0; row < kParamRows; ++row) {
            for (int slot = 0; slot < kAxisSlots; ++slot)
                table[tableIndex(row, slot)] = valueToByte(row, f.edit(slot, row));
        }
        QCOMPARE(text, profileDocument(f.form.Joystick.Device->info(), true, table));
        const ValueReading reading = readProfile(text);
        QVERIFY(reading.values);
        QCOMPARE(*reading.values->values[tableIndex(0, 0)], 2.3);
        QCOMPARE(f.pageMessage(), QStringLiteral("Saved the grid's values to %1.").arg(file));
    }

    // Loaded into the grid, marked where it differs from the joystick; the
    // values it leaves out keep what the grid shows; Write sends it.
    void loadFillsTheGridAndWriteSendsIt()
    {
        ProfileFixture f;
        const QString file = f.write("game.json", R"({"format": "qorvane-profile", "version": 1,
            "axes": {"x": {"dz-low": 3.3}, "rudder": {"resolution": 11}, "y": {"dz-low": 1.1}}})");
        f.editor(2, 1)->setValue(5.0);
        QVERIFY(f.form.loadProfile(file));
        QVERIFY(f.backend->transfers().empty());
        QCOMPARE(f.edit(0, 0), 3.3);
        QCOMPARE(f.edit(5, 2), 11.0);
        QCOMPARE(f.edit(2, 1), 5.0);
        QVERIFY(TMainForm::isMarkedAsChanged(f.editor(0, 0)));
        QVERIFY(TMainForm::isMarkedAsChanged(f.editor(5, 2)));
        QVERIFY(TMainForm::isMarkedAsChanged(f.editor(2, 1)));  // the user's edit is not on the joystick either
        QVERIFY(!TMainForm::isMarkedAsChanged(f.editor(1, 0))); // 1.1, as the joystick holds
        QVERIFY(!TMainForm::isMarkedAsChanged(f.editor(4, 0)));

        f.button("sButton1")->click();
        const std::vector<std::uint8_t> frame = f.sent().back().data;
        QCOMPARE(int(frame[kTableOffset + tableIndex(0, 0)]), 33);
        QCOMPARE(int(frame[kTableOffset + tableIndex(2, 5)]), 11);
        QVERIFY(!TMainForm::isMarkedAsChanged(f.editor(0, 0)));
    }

    // A file that cannot be read, or is not a profile, changes nothing and
    // says why.
    void aBadProfileLeavesTheGrid_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << QByteArray() << "Cannot read the profile %1: it does not exist";
        QTest::newRow("not JSON") << QByteArray("{ not json") << "%1 is not a profile this program can load";
        QTest::newRow("out of range") << QByteArray(R"({"format": "qorvane-profile", "version": 1,
            "axes": {"x": {"dz-low": 30}}})")
                                      << "x.dz-low must be from 0.0 to 25.0, not 30";
        QTest::newRow("unknown axis") << QByteArray(
            R"({"format": "qorvane-profile", "version": 1, "axes": {"z": {"dz-low": 1}}})")
                                      << "%1 is not a profile this program can load; nothing was sent:";
    }
    void aBadProfileLeavesTheGrid()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);

        ProfileFixture f;
        const QString file = content.isEmpty() ? f.path("missing.json") : f.write("bad.json", content);
        f.editor(2, 1)->setValue(5.0);
        const std::vector<double> before = f.grid();
        QVERIFY(!f.form.loadProfile(file));
        QCOMPARE(f.grid(), before);
        QVERIFY(!TMainForm::isMarkedAsChanged(f.editor(2, 1)));
        const QString said = why.contains(QLatin1String("%1")) ? why.arg(file) : why;
        QVERIFY2(f.pageMessage().contains(said), qPrintable(f.pageMessage()));
        QCOMPARE(f.status(), QStringLiteral("The profile was not loaded"));
        QVERIFY(f.backend->transfers().empty());
    }
};

QTEST_MAIN(TestProfiles)
#include "tst_profiles.moc"
