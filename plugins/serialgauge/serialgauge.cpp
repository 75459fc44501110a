#include "plugins/serialgauge/serialgauge.h"

#include "device/dmmdata.h"
#include "plugins/serialgauge/gaugeprotocol.h"
#include "plugins/serialgauge/gaugereading.h"

namespace {

constexpr int PortPollMs = 1000;
constexpr int HandshakeRetryMs = 1000;
constexpr int HandshakeTries = 3;
constexpr int SkippedWindowMs = 1000;
constexpr int SkippedReportsPerWindow = 10;

} // namespace

SerialGauge::SerialGauge(QObject *parent)
    : QObject(parent)
    , m_watcher(PortPollMs)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialGauge::readPort);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialGauge::onPortError);
    connect(&m_watcher, &PortWatcher::portsChanged, this, &SerialGauge::onPortsChanged);
    m_handshakeTimer.setInterval(HandshakeRetryMs);
    connect(&m_handshakeTimer, &QTimer::timeout, this, &SerialGauge::onHandshakeTimeout);
    m_skippedWindow.setSingleShot(true);
    m_skippedWindow.setInterval(SkippedWindowMs);
    connect(&m_skippedWindow, &QTimer::timeout, this, &SerialGauge::reportSuppressed);
}

QSerialPortInfo SerialGauge::findPort(int vendorId, int productId)
{
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()
            && info.vendorIdentifier() == vendorId && info.productIdentifier() == productId)
            return info;
    }
    return QSerialPortInfo();
}

bool SerialGauge::open(SerialDeviceInf *device)
{
    if (m_state != State::Closed)
        return true;
    QString name = device ? device->portName() : QString();
    if (name.isEmpty())
        name = findPort(GaugeVendorId, GaugeProductId).portName();
    if (name.isEmpty()) {
        emit message(tr("No gauge port found."));
        return false;
    }
    m_port.setPortName(name);
    m_port.setBaudRate(m_baudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        emit message(tr("Can not open %1: %2").arg(name, m_port.errorString()));
        return false;
    }
    // Whatever waits in the port predates this connection.
    m_port.clear();
    m_parser.reset();
    m_state = State::Handshake;
    m_helloTries = 0;
    sendHello();
    return m_state != State::Closed;
}

void SerialGauge::close()
{
    shutDown();
}

void SerialGauge::startDownload()
{
    if (m_state != State::Open) {
        emit message(tr("Not connected to the gauge."));
        return;
    }
    m_downloading = true;
    m_downloadTotal = -1;
    m_downloadDelivered = 0;
    GaugeFrame dump;
    dump.type = GaugeFrame::Type::Dump;
    send(dump);
}

void SerialGauge::send(const GaugeFrame &frame)
{
    m_port.write(GaugeProtocol::encode(frame));
}

void SerialGauge::sendHello()
{
    ++m_helloTries;
    m_handshakeTimer.start();
    GaugeFrame hello;
    hello.type = GaugeFrame::Type::Hello;
    hello.version = GaugeProtocol::Version;
    send(hello);
}

void SerialGauge::onHandshakeTimeout()
{
    if (m_helloTries < HandshakeTries) {
        sendHello();
        return;
    }
    emit message(tr("The gauge on %1 does not answer.").arg(m_port.portName()));
    shutDown();
}

void SerialGauge::readPort()
{
    // Receivers may run an event loop while they handle a reading (the download dialog does).
    // A nested call leaves the new bytes to this loop, so frames are handled in order and
    // none waits in the port for the next readyRead.
    if (m_dispatching)
        return;
    m_dispatching = true;
    while (m_state != State::Closed && m_port.bytesAvailable() > 0) {
        const QVector<GaugeFrame> frames = m_parser.feed(m_port.readAll());
        for (const GaugeFrame &frame : frames) {
            // A receiver may close the connection while it handles a reading.
            if (m_state == State::Closed)
                break;
            handleFrame(frame);
        }
    }
    m_dispatching = false;
}

void SerialGauge::handleFrame(const GaugeFrame &frame)
{
    if (m_state == State::Handshake) {
        // The gauge may be sending already, even half a line: the connection starts with
        // its answer.
        if (frame.type != GaugeFrame::Type::Ident)
            return;
        m_handshakeTimer.stop();
        m_state = State::Open;
        emit message(tr("Connected to %1 (firmware %2, protocol %3) on %4.")
                         .arg(frame.model, frame.firmware)
                         .arg(frame.version)
                         .arg(m_port.portName()));
        emit opened();
        return;
    }
    switch (frame.type) {
    case GaugeFrame::Type::Damaged:
        reportSkipped(frame.text);
        return;
    case GaugeFrame::Type::Unknown:
        reportSkipped(tr("unknown frame type %1").arg(frame.name));
        return;
    case GaugeFrame::Type::Live:
        emit display(newGaugeReading(frame));
        return;
    case GaugeFrame::Type::Count:
    case GaugeFrame::Type::Record:
    case GaugeFrame::Type::End:
        handleDownloadFrame(frame);
        return;
    case GaugeFrame::Type::Status:
        emit message(tr("Gauge: %1").arg(frame.text));
        return;
    case GaugeFrame::Type::Error:
        emit message(tr("Gauge error %1: %2").arg(frame.number).arg(frame.text));
        return;
    default:
        reportSkipped(frame.type == GaugeFrame::Type::Ident ? tr("unexpected IDENT")
                                                            : tr("a request meant for the gauge"));
        return;
    }
}

void SerialGauge::handleDownloadFrame(const GaugeFrame &frame)
{
    const bool counted = m_downloading && m_downloadTotal >= 0;
    if (frame.type == GaugeFrame::Type::Count) {
        if (!m_downloading || counted) {
            reportSkipped(tr("unexpected COUNT"));
            return;
        }
        m_downloadTotal = frame.number;
        emit storeNum(m_downloadTotal, 0);
        return;
    }
    if (!counted) {
        reportSkipped(
            frame.type == GaugeFrame::Type::End ? tr("unexpected END") : tr("unexpected REC"));
        return;
    }
    if (frame.type == GaugeFrame::Type::End) {
        if (m_downloadDelivered < m_downloadTotal)
            emit message(tr("Download incomplete: %1 of %2 readings received.")
                             .arg(m_downloadDelivered)
                             .arg(m_downloadTotal));
        m_downloading = false;
        return;
    }
    if (frame.index <= m_downloadDelivered || frame.index > m_downloadTotal) {
        reportSkipped(tr("unexpected REC %1").arg(frame.index));
        return;
    }
    if (frame.index > m_downloadDelivered + 1)
        emit message(tr("Stored readings %1 to %2 were lost on the way.")
                         .arg(m_downloadDelivered + 1)
                         .arg(frame.index - 1));
    emit displayStore(newGaugeReading(frame));
    // The receiver may have closed the connection meanwhile.
    if (m_state == State::Closed)
        return;
    ++m_downloadDelivered;
    emit storeNum(m_downloadTotal, m_downloadDelivered);
}

void SerialGauge::onPortError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError
        || m_state == State::Closed)
        return;
    emit message(tr("Lost the connection to the gauge: %1").arg(m_port.errorString()));
    shutDown();
}

void SerialGauge::onPortsChanged()
{
    if (m_state != State::Closed && !m_watcher.isListed(m_port.portName())) {
        emit message(tr("The gauge port %1 vanished.").arg(m_port.portName()));
        shutDown();
    }
    emit usbRefreshed();
}

void SerialGauge::shutDown()
{
    const bool wasOpen = m_state == State::Open;
    m_state = State::Closed;
    m_handshakeTimer.stop();
    m_downloading = false;
    m_downloadTotal = -1;
    m_downloadDelivered = 0;
    m_parser.reset();
    if (m_port.isOpen())
        m_port.close();
    if (wasOpen)
        emit closed();
}

void SerialGauge::reportSkipped(const QString &why)
{
    if (!m_skippedWindow.isActive()) {
        m_skippedReports = 0;
        m_skippedWindow.start();
    }
    if (m_skippedReports >= SkippedReportsPerWindow) {
        ++m_skippedSuppressed;
        return;
    }
    ++m_skippedReports;
    emit message(tr("Skipped a frame from the gauge: %1.").arg(why));
}

void SerialGauge::reportSuppressed()
{
    if (m_skippedSuppressed == 0)
        return;
    emit message(tr("Skipped %1 more frames from the gauge.").arg(m_skippedSuppressed));
    m_skippedSuppressed = 0;
}
