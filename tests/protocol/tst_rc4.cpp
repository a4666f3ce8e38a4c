#include "Rc4.h"

#include <QByteArray>
#include <QTest>

#include <cstdint>
#include <vector>

class TestRc4 : public QObject {
    Q_OBJECT

private slots:
    void publishedKeystream_data();
    void publishedKeystream();
    void cipherIsItsOwnInverse();
    void refusesNothingToDo_data();
    void refusesNothingToDo();
    void scheduleWithoutKeyStaysIdentity();
};

namespace {

const QByteArray kSample = QByteArrayLiteral("The quick brown fox jumps over the lazy dog");

std::uint8_t keyLengthOf(const QByteArray &key)
{
    return static_cast<std::uint8_t>(key.size());
}

const std::uint8_t *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const std::uint8_t *>(data.constData());
}

} // namespace

// RFC 6229, section 2: keystream of RC4 for the keys 0x0102..., one row per
// 16 bytes at the given offset. Ciphering zeros yields the keystream itself.
// The 40- and 56-bit keys do not divide 256, so they exercise the wrap of the
// key index during the key schedule; offsets past 256 show that no keystream
// byte is dropped or repeated.
void TestRc4::publishedKeystream_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray key40 = QByteArray::fromHex("0102030405");
    QTest::newRow("40-bit @0") << key40 << 0 << QByteArray::fromHex("b2396305f03dc027ccc3524a0a1118a8");
    QTest::newRow("40-bit @16") << key40 << 16 << QByteArray::fromHex("6982944f18fc82d589c403a47a0d0919");
    QTest::newRow("40-bit @240") << key40 << 240 << QByteArray::fromHex("28cb1132c96ce286421dcaadb8b69eae");
    QTest::newRow("40-bit @256") << key40 << 256 << QByteArray::fromHex("1cfcf62b03eddb641d77dfcf7f8d8c93");
    QTest::newRow("40-bit @4096") << key40 << 4096 << QByteArray::fromHex("ff25b58995996707e51fbdf08b34d875");

    const QByteArray key56 = QByteArray::fromHex("01020304050607");
    QTest::newRow("56-bit @0") << key56 << 0 << QByteArray::fromHex("293f02d47f37c9b633f2af5285feb46b");
    QTest::newRow("56-bit @16") << key56 << 16 << QByteArray::fromHex("e620f1390d19bd84e2e0fd752031afc1");
    QTest::newRow("56-bit @240") << key56 << 240 << QByteArray::fromHex("914f02531c9218810df60f67e338154c");
    QTest::newRow("56-bit @256") << key56 << 256 << QByteArray::fromHex("d0fdb583073ce85ab83917740ec011d5");

    const QByteArray key64 = QByteArray::fromHex("0102030405060708");
    QTest::newRow("64-bit @0") << key64 << 0 << QByteArray::fromHex("97ab8a1bf0afb96132f2f67258da15a8");
    QTest::newRow("64-bit @16") << key64 << 16 << QByteArray::fromHex("8263efdb45c4a18684ef87e6b19e5b09");

    const QByteArray key128 = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");
    QTest::newRow("128-bit @0") << key128 << 0 << QByteArray::fromHex("9ac7cc9a609d1ef7b2932899cde41b97");
    QTest::newRow("128-bit @16") << key128 << 16 << QByteArray::fromHex("5248c4959014126a6e8a84f11d1a9e1c");
    QTest::newRow("128-bit @4096") << key128 << 4096 << QByteArray::fromHex("a36a4c301ae8ac13610ccbc12256cacc");

    const QByteArray key256 = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20");
    QTest::newRow("256-bit @0") << key256 << 0 << QByteArray::fromHex("eaa6bd25880bf93d3f5d1e4ca2611d91");
    QTest::newRow("256-bit @16") << key256 << 16 << QByteArray::fromHex("cfa45c9f7e714b54bdfa80027cb14380");
    QTest::newRow("256-bit @240") << key256 << 240 << QByteArray::fromHex("114ae344ded71b35f2e60febad727fd8");
}

void TestRc4::publishedKeystream()
{
    QFETCH(QByteArray, key);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);

    std::vector<std::uint8_t> data(static_cast<std::size_t>(offset + expected.size()), 0);
    QVERIFY(RC4Crypt(data.data(), static_cast<std::int32_t>(data.size()), bytesOf(key), keyLengthOf(key)));

    const QByteArray window(reinterpret_cast<const char *>(data.data()) + offset, expected.size());
    QCOMPARE(window.toHex(), expected.toHex());
}

// Each call starts from a fresh key schedule: a second call with the same key
// undoes the first instead of continuing the keystream.
void TestRc4::cipherIsItsOwnInverse()
{
    const QByteArray key = QByteArray::fromHex("a51a1000");
    QByteArray data = kSample;
    auto *bytes = reinterpret_cast<std::uint8_t *>(data.data());

    QVERIFY(RC4Crypt(bytes, static_cast<std::int32_t>(data.size()), bytesOf(key), keyLengthOf(key)));
    QVERIFY(data != kSample);
    QVERIFY(RC4Crypt(bytes, static_cast<std::int32_t>(data.size()), bytesOf(key), keyLengthOf(key)));
    QCOMPARE(data, kSample);
}

void TestRc4::refusesNothingToDo_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("keyLength");

    QTest::newRow("empty key") << int(kSample.size()) << 0;
    QTest::newRow("zero length") << 0 << 4;
    QTest::newRow("negative length") << -1 << 4;
    QTest::newRow("most negative length") << int(INT32_MIN) << 4;
}

void TestRc4::refusesNothingToDo()
{
    QFETCH(int, length);
    QFETCH(int, keyLength);

    const QByteArray key = QByteArray::fromHex("a51a1000");
    QByteArray data = kSample;
    QVERIFY(!RC4Crypt(reinterpret_cast<std::uint8_t *>(data.data()), length, bytesOf(key),
                      static_cast<std::uint8_t>(keyLength)));
    QCOMPARE(data, kSample);
}

// A zero key length must not reach the key index modulo.
void TestRc4::scheduleWithoutKeyStaysIdentity()
{
    const std::uint8_t key[] = {0x01};
    std::uint8_t state[kRc4StateSize];
    RC4Init(state, key, 0);
    for (int i = 0; i < kRc4StateSize; ++i)
        QCOMPARE(int(state[i]), i);
}

QTEST_GUILESS_MAIN(TestRc4)
#include "tst_rc4.moc"
