// The port watcher's first list: whether the system may hold a port with vendor and product ids,
// told from where the tty links lead, and the whole list once it is asked for.
#include "plugins/serialgauge/portwatcher.h"

#include <QtTest>

#include <algorithm>

class TestPortWatcher : public QObject
{
    Q_OBJECT

private slots:
    void mayHaveIdentifiedPorts_data();
    void mayHaveIdentifiedPorts();
    void noSuchFolder();
    void listIsWholeAfterTheFirstScan();
};

void TestPortWatcher::mayHaveIdentifiedPorts_data()
{
    // Each entry: name, then where its link leads ("" for a plain file).
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("expected");

    // Names and link targets alternate. These entries must not count: they are virtual terminals,
    // built-in ports and a Bluetooth port, which have no vendor and product ids.
    const QStringList consoles = {QStringLiteral("tty0"),
        QStringLiteral("../../devices/virtual/tty/tty0"), QStringLiteral("ttyS0"),
        QStringLiteral("../../devices/pnp0/00:00/00:00:0/00:00:0.0/tty/ttyS0"),
        QStringLiteral("ttyS1"), QStringLiteral("../../devices/platform/serial8250/tty/ttyS1"),
        QStringLiteral("rfcomm0"), QStringLiteral("../../devices/virtual/tty/rfcomm0")};
    QTest::newRow("empty folder") << QStringList() << false;
    QTest::newRow("consoles and built-in ports") << consoles << false;
    QTest::newRow("a USB modem among them") << consoles
            + QStringList {QStringLiteral("ttyACM0"),
                QStringLiteral(
                    "../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/tty/ttyACM0")}
                                            << true;
    // The path has no PCI part, and "platform" also occurs in that of the built-in ttyS1, so the
    // USB part has to decide.
    QTest::newRow("a USB adapter on a board without PCI") << consoles
            + QStringList {QStringLiteral("ttyUSB0"),
                QStringLiteral(
                    "../../devices/platform/soc/3f980000.usb/usb1/1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0")}
                                                          << true;
    // The name looks like that of a built-in port. Only the PCI part of the target tells it apart.
    QTest::newRow("a PCI serial card") << consoles
            + QStringList {QStringLiteral("ttyS4"),
                QStringLiteral("../../devices/pci0000:00/0000:00:1c.0/0000:02:00.0/tty/ttyS4")}
                                       << true;
    // Without a link there is nothing to judge by, so the answer is that there may be such a port.
    QTest::newRow("an entry that is no link")
        << consoles + QStringList {QStringLiteral("ttyX"), QString()} << true;
}

void TestPortWatcher::mayHaveIdentifiedPorts()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Goes through the list in pairs. The bound i + 1 keeps a name without a partner from being
    // read past the end.
    for (int i = 0; i + 1 < entries.size(); i += 2) {
        const QString path = dir.filePath(entries[i]);
        if (entries[i + 1].isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // The targets are not created, so the links lead nowhere and the answer has to come
            // from the text of the link.
            QVERIFY(QFile::link(entries[i + 1], path));
        }
    }
    QCOMPARE(PortWatcher::mayHaveIdentifiedPorts(dir.path()), expected);
}

void TestPortWatcher::noSuchFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The parent folder exists and the one asked about does not. That gives false, as an empty
    // folder does.
    QVERIFY(!PortWatcher::mayHaveIdentifiedPorts(dir.filePath(QStringLiteral("missing"))));
}

void TestPortWatcher::listIsWholeAfterTheFirstScan()
{
    // Whether the first scan ran beside the start or waited, once it is over the list is the
    // system's.
    PortWatcher watcher(1000);
    // Has to come before the checks, since the list may not be whole until the first scan is over.
    watcher.finishFirstScan();
    QCOMPARE(watcher.scans(), 1);
    QStringList listed;
    for (const QSerialPortInfo &info : watcher.ports())
        listed.append(info.systemLocation());
    QStringList system;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        system.append(info.systemLocation());
    // The order of the two lists is not part of the test, so both are sorted. They match as long
    // as no port comes or goes between the two scans.
    std::sort(listed.begin(), listed.end());
    std::sort(system.begin(), system.end());
    QCOMPARE(listed, system);
    watcher.finishFirstScan();
    // Once the first scan is done, asking for it again must not start another.
    QCOMPARE(watcher.scans(), 1);
}

QTEST_GUILESS_MAIN(TestPortWatcher)
#include "tst_portwatcher.moc"
