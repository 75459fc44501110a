/*
 * Stands in for a gauge without any hardware: the program uses it through the gauge interfaces,
 * while a test steers the same object through TestGaugeControl. The test prepares results, raises
 * signals by hand and reads back how often the program called. A successful open() does not make
 * isOpen() true; that takes emitOpened() or setOpen(), so the test decides when the connection is
 * up. startDownload() delivers its prepared readings before it returns.
 */
#ifndef TESTGAUGE_H
#define TESTGAUGE_H

#include "device/gaugeinterfaces.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QObject>

class DmmData;

#if TESTGAUGE_GAUGE && TESTGAUGE_PORT
// The class inherits every interface in each build, but qobject_cast finds only those listed here,
// which is how a build lacks one.
#define TESTGAUGE_INTERFACES IDmm IMyDmm SerialDeviceInf SerialRS232VirInf TestGaugeControl
#elif TESTGAUGE_GAUGE
#define TESTGAUGE_INTERFACES IDmm IMyDmm TestGaugeControl
#else
// Also used when neither macro is set.
#define TESTGAUGE_INTERFACES SerialDeviceInf SerialRS232VirInf TestGaugeControl
#endif

// A gauge plugin for tests. Which interfaces it offers is chosen when it is built
// (TESTGAUGE_GAUGE: IDmm and IMyDmm; TESTGAUGE_PORT: SerialDeviceInf and SerialRS232VirInf),
// and TESTGAUGE_TAG names the build so a test can tell plugin files apart.
class TestGauge final : public QObject,
                        public IDmm,
                        public IMyDmm,
                        public SerialDeviceInf,
                        public SerialRS232VirInf,
                        public TestGaugeControl
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TestGaugeControl_iid)
    Q_INTERFACES(TESTGAUGE_INTERFACES)

public:
    explicit TestGauge(QObject *parent = nullptr);

    // IDmm
    QObject *object() override { return this; }
    bool open(SerialDeviceInf *device) override;
    // Counts every call, but emits closed() only if the gauge was open.
    void close() override;
    bool isOpen() override { return m_open; }
    // IMyDmm
    void startDownload() override;
    // SerialDeviceInf
    void setPortName(const QString &portName) override { m_portName = portName; }
    QString portName() override { return m_portName; }
    void setBaudRate(int) override { }
    // SerialRS232VirInf
    QSerialPortInfo findPort(int vendorId, int productId) override;

    // TestGaugeControl
    QString tag() const override { return QStringLiteral(TESTGAUGE_TAG); }
    void setOpenResult(bool result) override { m_openResult = result; }
    // Changes the state silently, unlike emitOpened() and emitClosed().
    void setOpen(bool open) override { m_open = open; }
    void setPort(const QSerialPortInfo &port) override { m_port = port; }
    int openCalls() const override { return m_openCalls; }
    int closeCalls() const override { return m_closeCalls; }
    int downloadCalls() const override { return m_downloadCalls; }
    int findPortCalls() const override { return m_findPortCalls; }
    SerialDeviceInf *openDevice() const override { return m_openDevice; }
    // Clears the four counters only; prepared results and openDevice() stay.
    void resetCalls() override;
    void emitOpened() override;
    void emitClosed() override;
    void emitMessage(const QString &message) override { emit this->message(message); }
    // The reading is passed on as it is and not freed here.
    void emitDisplay(const DmmData *reading) override { emit display(reading); }
    void emitDisplayStore(const DmmData *reading) override { emit displayStore(reading); }
    void emitStoreNum(int total, int num) override { emit storeNum(total, num); }
    void emitUsbRefreshed() override { emit usbRefreshed(); }
    void emitFramesSkipped(int count) override { emit framesSkipped(count); }
    void setDownloadReply(int total) override { m_downloadReply = total; }

signals:
    void opened();
    void closed();
    void message(const QString &message);
    void display(const DmmData *reading);
    void displayStore(const DmmData *reading);
    void storeNum(int total, int num);
    void usbRefreshed();
    void framesSkipped(int count);

private:
    bool m_openResult = true;
    bool m_open = false;
    QSerialPortInfo m_port;
    SerialDeviceInf *m_openDevice = nullptr;
    QString m_portName = QStringLiteral(TESTGAUGE_TAG);
    int m_openCalls = 0;
    int m_closeCalls = 0;
    int m_downloadCalls = 0;
    int m_findPortCalls = 0;
    // Negative: no answer. 0: only storeNum(0, 0). 3: three readings, then storeNum(3, 3).
    int m_downloadReply = -1;
};

#endif // TESTGAUGE_H
