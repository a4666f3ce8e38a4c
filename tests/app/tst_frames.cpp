#include "FormFixture.h"
#include "ShortCommand.h"

// Short commands as they leave the window: how much of the buffer goes out,
// and what happens without a joystick or when the joystick refuses.
class TestFrames : public QObject {
    Q_OBJECT
private slots:
    void sentLengthFollowsTheReportLength_data()
    {
        QTest::addColumn<int>("featureLength");
        QTest::newRow("shorter than the ciphered range") << 20;
        QTest::newRow("cuts the ciphered range") << 124;
        QTest::newRow("exactly a frame") << 128;
        QTest::newRow("one past the frame") << 129;
        QTest::newRow("largest 8-bit length") << 255;
    }

    void sentLengthFollowsTheReportLength()
    {
        QFETCH(int, featureLength);
        FormFixture f;
        MemoryHidBackend::DeviceTraits traits;
        traits.featureReportByteLength = static_cast<std::uint32_t>(featureLength);
        f.connectJoystick(traits);
        f.form.CmdBuf[200] = 0xAB; // as a long reply would have left it

        f.form.ShortCMD(CmdDefaults, kGroup);
        const auto sent = f.sent();
        QCOMPARE(sent.size(), 1u);
        const std::vector<std::uint8_t> &bytes = sent[0].data;
        QCOMPARE(int(bytes.size()), featureLength);
        QVERIFY(std::equal(bytes.begin(), bytes.end(), f.form.CmdBuf.begin()));
        if (featureLength > 200)
            QCOMPARE(bytes[200], 0xAB); // bytes past the frame come from the buffer, untouched

        // The receiver's view: the plain header keys the cipher, the payload is zero.
        FrameBuffer received{};
        std::copy(f.form.CmdBuf.begin(), f.form.CmdBuf.begin() + kFrameSize, received.begin());
        applyFrameCipher(received);
        QCOMPARE(received[0], kReportId);
        QCOMPARE(received[3], 0x13);
        QVERIFY(std::all_of(received.begin() + kPayloadOffset, received.begin() + kFrameSize,
                            [](std::uint8_t b) { return b == 0; }));
    }

    void nothingIsSentWithoutAJoystick()
    {
        FormFixture f;
        f.form.ShortCMD(CmdPrepare, kGroup);
        QVERIFY(f.backend->transfers().empty());
        QCOMPARE(f.form.CmdBuf[3], 0x10); // built all the same
        QCOMPARE(f.status(), QStringLiteral("Joystick not connected"));
    }

    void refusedCommandIsReportedAndTheNextSuccessClearsIt()
    {
        FormFixture f;
        const int id = f.connectJoystick();
        f.backend->failNextTransfers(id, HidStatus::TransferFailed);
        f.form.ShortCMD(CmdDefaults, kGroup);
        QCOMPARE(f.status(), QStringLiteral("The joystick did not take the command"));
        QVERIFY(!f.find<QLabel>("sLabelFX3")->toolTip().isEmpty());

        f.form.ShortCMD(CmdDefaults, kGroup);
        QCOMPARE(f.status(), QStringLiteral("Test Joystick"));
    }
};

QTEST_MAIN(TestFrames)
#include "tst_frames.moc"
