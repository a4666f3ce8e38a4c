/*
 * Reads the parameter block from a simulated joystick into the grid, writes it back, and compares
 * the frames byte by byte. A good read also sets the calibration text and light. A failed one must
 * leave grid, text and light as they were and put the reason in the status line. The table-driven
 * tests cover refused transfers, a device that disappears, missing permission and reports too
 * short for the block. Write depends on an earlier successful read, so its tests go through
 * readJoystick first.
 */
#include "FormFixture.h"
#include "ParamBlock.h"

// Reading the parameter block into the grid and writing it back, and what
// the window does when a transfer fails.
class TestReadWrite : public QObject {
    Q_OBJECT

    static std::vector<double> gridValues(const FormFixture &f)
    {
        // The grid is flat with three cells to a slot: slot s, column c is at index 3 * s + c.
        std::vector<double> values;
        for (const DecimalSpinEdit *edit : f.form.ParamEdits)
            values.push_back(edit->value());
        return values;
    }

    // Values a joystick never sent, so that an overwrite shows.
    static void markGrid(FormFixture &f)
    {
        // The third cell of each slot takes a whole number, the other two take tenths: index 2
        // gets 11, indices 3 and 4 get 1.5.
        for (int i = 0; i < TMainForm::kParamEditCount; ++i)
            f.form.ParamEdits[i]->setValue(i % 3 == 2 ? 11 : 1.5);
    }

private slots:
    void readFillsTheGridAndWriteSendsItBack()
    {
        FormFixture f;
        f.connectJoystick();
        // All flag bits are set in the reply, so the write further down can show that it sends its
        // own flags byte and does not echo this one.
        f.reply = FormFixture::sampleReply(0xFF);
        f.reply[2] = 0x77; // a different header is decoded all the same

        QVERIFY(f.form.Read_Param_DZ());
        QCOMPARE(f.timeline,
                 (QStringList{QStringLiteral("set 0012"), QStringLiteral("pause 10"), QStringLiteral("get")}));
        const std::vector<std::uint8_t> request = f.sent().at(0).data;
        const std::vector<std::uint8_t> expectedRequest = [] {
            // Bytes left at zero are part of the check, up to the full 129. Byte 0 is the report
            // number 0x59, and bytes 3 and 4 hold the read command 0x0012, low byte first.
            std::vector<std::uint8_t> r(129, 0);
            r[0] = 0x59;
            r[1] = 0xA5;
            r[2] = 0x1A;
            r[3] = 0x12;
            r[5] = 0x04;
            return r;
        }();
        QCOMPARE(request, expectedRequest);

        QCOMPARE(f.calibrationText(), QStringLiteral("Calibrated"));
        QCOMPARE(f.calibrationLight(), 0);
        for (int slot = 0; slot < 8; ++slot) {
            // The first two columns travel as whole tenths and the third as a plain number. Slot 2
            // is sent as 12, 242 and 10 and shows 1.2, 24.2 and 10.
            QCOMPARE(f.edit(slot, 0), (10 + slot) * 0.1);
            QCOMPARE(f.edit(slot, 1), std::min(240 + slot, 250) * 0.1);
            QCOMPARE(f.edit(slot, 2), double(8 + slot % 5));
        }
        QVERIFY(!f.form.ParamEdits[3 * 3]->isVisible()); // slot 3 holds its value unseen
        QCOMPARE(f.edit(3, 0), 1.3);

        // Drops the frames of the read, so that the first one found below is the write.
        f.backend->clearTransfers();
        f.form.Write_Param_DZ();
        // The write has the layout of a reply, with command 0x11 in byte 3. The flags are 0x1B
        // although 0xFF was read, and the header is the usual one although the reply had 0x77 in
        // byte 2: neither is carried over from the reply.
        std::vector<std::uint8_t> expectedWrite = FormFixture::sampleReply(0x1B);
        expectedWrite[3] = 0x11;
        for (int slot = 0; slot < 8; ++slot)
            expectedWrite[tableOffset(1, slot)] = static_cast<std::uint8_t>(std::min(240 + slot, 250));
        QCOMPARE(f.sent().at(0).data, expectedWrite);
        // The device's name in the status line stands for success; a failed write would have put
        // its message there.
        QCOMPARE(f.status(), QStringLiteral("Test Joystick"));
    }

    void calibrationFlag_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("calibrated");
        // Bit 0 alone decides. 0xFE has every other bit set and still means not calibrated, while
        // 0x01 is enough for calibrated.
        QTest::newRow("0x01") << 0x01 << true;
        QTest::newRow("0xFF") << 0xFF << true;
        QTest::newRow("0x00") << 0x00 << false;
        QTest::newRow("0x04") << 0x04 << false;
        QTest::newRow("0xFE") << 0xFE << false;
    }

    void calibrationFlag()
    {
        QFETCH(int, flags);
        QFETCH(bool, calibrated);
        FormFixture f;
        f.connectJoystick();
        f.reply = FormFixture::sampleReply(static_cast<std::uint8_t>(flags));
        f.form.Read_Param_DZ();
        QCOMPARE(f.calibrationText(), calibrated ? QStringLiteral("Calibrated") : QStringLiteral("Not Calibrated"));
        QCOMPARE(f.calibrationLight(), calibrated ? 0 : 2);
    }

    void failedReadKeepsTheGridAndSaysWhy_data()
    {
        QTest::addColumn<int>("featureLength");
        QTest::addColumn<int>("frameReportLength"); // report 0x59's own, beside a longer 0x5A; 0: undeclared
        QTest::addColumn<int>("openStatus");
        QTest::addColumn<int>("failingTransfer"); // 0 none, 1 the request, 2 the reply
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("transfers");
        // The enum values go through the table as int, which matches the column type, and are cast
        // back in the test.
        const auto n = [](HidStatus s) { return static_cast<int>(s); };
        // A failed transfer is counted too: a refused request makes 1, a failed reply makes 2 with
        // the request before it. The rows with 0 must stop before anything is sent.
        QTest::newRow("request refused") << 129 << 0 << n(HidStatus::Ok) << 1 << n(HidStatus::TransferFailed)
                                         << QStringLiteral("Could not read the joystick's settings") << 1;
        QTest::newRow("reply short") << 129 << 0 << n(HidStatus::Ok) << 2 << n(HidStatus::TransferFailed)
                                     << QStringLiteral("Could not read the joystick's settings") << 2;
        QTest::newRow("gone before the reply") << 129 << 0 << n(HidStatus::Ok) << 2 << n(HidStatus::DeviceGone)
                                               << QStringLiteral("The joystick went away during the transfer") << 2;
        QTest::newRow("no permission") << 129 << 0 << n(HidStatus::PermissionDenied) << 0 << 0
                                       << QStringLiteral("No access to the joystick: install the udev rule") << 0;
        QTest::newRow("block does not fit") << 29 << 0 << n(HidStatus::Ok) << 0 << 0
                                            << QStringLiteral("Joystick reports are too short (29 bytes)") << 0;
        // The device's longest feature report is 201 bytes, but report 0x59, which carries the
        // frame, has just 29. The message must name 29, so the length that counts is that of the
        // report actually used.
        QTest::newRow("frame report too short beside a long one")
            << 201 << 29 << n(HidStatus::Ok) << 0 << 0 << QStringLiteral("Joystick reports are too short (29 bytes)")
            << 0;
        QTest::newRow("no feature report")
            << 0 << 0 << n(HidStatus::Ok) << 0 << 0 << QStringLiteral("Joystick reports are too short (0 bytes)") << 0;
    }

    void failedReadKeepsTheGridAndSaysWhy()
    {
        QFETCH(int, featureLength);
        QFETCH(int, frameReportLength);
        QFETCH(int, openStatus);
        QFETCH(int, failingTransfer);
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(int, transfers);

        FormFixture f;
        MemoryHidBackend::DeviceTraits traits;
        traits.featureReportByteLength = static_cast<std::uint32_t>(featureLength);
        // With 0 the list of lengths per report stays empty, and the device declares only its
        // overall feature length.
        if (frameReportLength != 0)
            traits.featureReportLengths = {{std::uint8_t{0x59}, static_cast<std::uint32_t>(frameReportLength)},
                                           {std::uint8_t{0x5A}, static_cast<std::uint32_t>(featureLength)}};
        const int id = f.connectJoystick(traits);
        // The open status belongs to a device id, so it can be set only once connecting has
        // returned one.
        f.backend->setOpenStatus(id, static_cast<HidStatus>(openStatus));
        // A good reply with the calibrated flag is kept ready. If the form decoded it despite the
        // failure, the grid, the text and the light would all change.
        f.reply = FormFixture::sampleReply(0x01);
        markGrid(f);
        const std::vector<double> before = gridValues(f);
        if (failingTransfer == 1)
            f.backend->failNextTransfers(id, static_cast<HidStatus>(failure));
        // Spares the request and fails the fetch after it, whereas failNextTransfers above hits
        // the request itself.
        if (failingTransfer == 2)
            f.backend->failNextGet(id, static_cast<HidStatus>(failure));

        f.form.Read_Param_DZ();
        QCOMPARE(gridValues(f), before);
        QCOMPARE(f.calibrationText(), QStringLiteral("  "));
        QCOMPARE(f.calibrationLight(), 2);
        QCOMPARE(f.status(), message);
        QCOMPARE(int(f.backend->transfers().size()), transfers);
    }

    void writeSendsAllOrNothing_data()
    {
        QTest::addColumn<int>("featureLength");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("sent");
        const auto n = [](HidStatus s) { return static_cast<int>(s); };
        // The read on connection cannot fetch the block either, so the grid
        // never holds the joystick's values.
        QTest::newRow("block does not fit")
            << 29 << n(HidStatus::Ok)
            << QStringLiteral("Nothing written: the joystick's settings have not been read yet") << 0;
        QTest::newRow("refused") << 129 << n(HidStatus::TransferFailed)
                                 << QStringLiteral("Could not write the settings to the joystick") << 1;
        QTest::newRow("gone") << 129 << n(HidStatus::DeviceGone)
                              << QStringLiteral("The joystick went away during the transfer") << 1;
        // 30 bytes are just enough and 29, in the first row, are one too few; together they pin
        // the limit from both sides.
        QTest::newRow("smallest block") << 30 << n(HidStatus::Ok) << QStringLiteral("Test Joystick") << 1;
    }

    void writeSendsAllOrNothing()
    {
        QFETCH(int, featureLength);
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(int, sent);

        FormFixture f;
        MemoryHidBackend::DeviceTraits traits;
        traits.featureReportByteLength = static_cast<std::uint32_t>(featureLength);
        f.reply = FormFixture::sampleReply(0x1B);
        const int id = f.readJoystick(traits);
        // Armed after the read, whose own transfers would otherwise use up the failure and leave
        // the grid unread.
        if (failure != static_cast<int>(HidStatus::Ok))
            f.backend->failNextTransfers(id, static_cast<HidStatus>(failure));
        f.form.Write_Param_DZ();
        // Counts the write alone: the frames of the read on connection are no longer in the list.
        QCOMPARE(int(f.backend->transfers().size()), sent);
        QCOMPARE(f.status(), message);
    }

    void withoutAJoystickNothingMoves()
    {
        FormFixture f;
        // Marked cells make any change to the grid visible. Both calls run before the checks, so
        // neither the read nor the write may touch the grid or reach the backend.
        markGrid(f);
        const std::vector<double> before = gridValues(f);
        f.form.Read_Param_DZ();
        f.form.Write_Param_DZ();
        QVERIFY(f.backend->transfers().empty());
        QCOMPARE(gridValues(f), before);
        QCOMPARE(f.calibrationText(), QStringLiteral("  "));
        QCOMPARE(f.status(), QStringLiteral("Joystick not connected"));
    }
};

QTEST_MAIN(TestReadWrite)
#include "tst_readwrite.moc"
