#ifndef SERIALGAUGE_H
#define SERIALGAUGE_H

#include "device/gaugeinterfaces.h"
#include "plugins/serialgauge/downloadassembler.h"
#include "plugins/serialgauge/gaugeframeparser.h"
#include "plugins/serialgauge/portwatcher.h"

#include <QObject>
#include <QSerialPort>
#include <QTimer>

class DmmData;

// The gauge plugin: reaches the T3861 on its USB serial port and speaks the gauge protocol
// (docs/gauge-protocol.md). Every reading it emits is a new object the receiver owns.
class SerialGauge final : public QObject,
                          public IDmm,
                          public IMyDmm,
                          public SerialDeviceInf,
                          public SerialRS232VirInf
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.t3861.SerialGauge")
    Q_INTERFACES(IDmm IMyDmm SerialDeviceInf SerialRS232VirInf)

public:
    explicit SerialGauge(QObject *parent = nullptr);

    // IDmm and SerialDeviceInf
    QObject *object() override { return this; }
    // IDmm
    bool open(SerialDeviceInf *device) override;
    void close() override;
    bool isOpen() override { return m_state == State::Open; }
    // IMyDmm
    void startDownload() override;
    // SerialDeviceInf: an empty port name means the gauge's port found by its USB ids.
    void setPortName(const QString &portName) override { m_portName = portName; }
    QString portName() override { return m_portName; }
    void setBaudRate(int baudRate) override { m_baudRate = baudRate; }
    // SerialRS232VirInf
    QSerialPortInfo findPort(int vendorId, int productId) override;

signals:
    void opened();
    void closed();
    void message(const QString &message);
    void display(const DmmData *data);
    void displayStore(const DmmData *data);
    void storeNum(int total, int num);
    void usbRefreshed();
    // Frames skipped since the connection opened: damaged, unknown or out of place.
    void framesSkipped(int count);

private:
    enum class State { Closed, Handshake, Open };

    void send(const GaugeFrame &frame);
    void sendHello();
    void readPort();
    void handleFrame(const GaugeFrame &frame);
    void handleDownloadFrame(const GaugeFrame &frame);
    void takeTotal(int total);
    void requestRecords(int first, int last);
    // Emits the records as stored readings, with progress reports when counted.
    void handOn(const QVector<GaugeFrame> &records, bool counted);
    void handOnReady();
    void giveUp();
    void onResponseTimeout();
    // The answer to the last request is in, or will not come.
    void finishRequest();
    void startRound();
    void endDownload();
    void onPortError(QSerialPort::SerialPortError error);
    void onPortsChanged();
    void onHandshakeTimeout();
    // Closes the port; emits closed() when the connection had been open.
    void shutDown();
    void reportSkipped(const QString &why);
    void reportSuppressed();

    State m_state = State::Closed;
    QString m_portName;
    int m_baudRate = QSerialPort::Baud115200;
    QSerialPort m_port;
    GaugeFrameParser m_parser;
    bool m_dispatching = false;
    PortWatcher m_watcher;
    QTimer m_handshakeTimer;
    int m_helloTries = 0;

    int m_gaugeVersion = 0;
    // The download under way. Records lost or damaged on the way are asked for again in
    // rounds; a round that brings none ends the download after a few.
    bool m_downloading = false;
    // Changes with every download and shutdown, so a loop that emits can tell it is stale.
    int m_downloadGeneration = 0;
    int m_downloadFrames = 0;
    DownloadAssembler m_download;
    QVector<DownloadAssembler::Run> m_requests;
    bool m_fullRequest = false;
    bool m_answered = false;
    int m_receivedBeforeRound = 0;
    int m_fruitlessRounds = 0;
    QTimer m_responseTimer;
    int m_skippedCount = 0;

    // Skipped frames are reported at most SkippedReportsPerWindow times per window.
    QTimer m_skippedWindow;
    int m_skippedReports = 0;
    int m_skippedSuppressed = 0;
};

#endif // SERIALGAUGE_H
