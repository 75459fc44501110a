/*
 * Runs the connection to the gauge and turns its frames into readings and messages. The state goes
 * from Closed to Handshake when open() sends HELLO, to Open when an IDENT answers, and back to
 * Closed in shutDown(). Bytes pass from readPort() through the parser to handleFrame(), which
 * emits live readings and gives stored records to the running download. A download asks for
 * everything once, then in rounds for what is missing, until it is complete or rounds stay
 * fruitless. Signal receivers may close or restart in between, so the download code compares
 * m_downloadGeneration after emitting, before it goes on.
 */
#include "plugins/serialgauge/serialgauge.h"

#include "device/dmmdata.h"
#include "plugins/serialgauge/gaugeprotocol.h"
#include "plugins/serialgauge/gaugereading.h"

namespace {

constexpr int PortPollMs = 1000;
constexpr int HandshakeRetryMs = 1000;
// With a retry every 1000 ms, HELLO goes out at about 0, 1 and 2 seconds, and at 3 the attempt is
// given up.
constexpr int HandshakeTries = 3;
constexpr int SkippedWindowMs = 1000;
constexpr int SkippedReportsPerWindow = 10;
// Silence on the line this long ends the answer to a request: its END was lost.
constexpr int ResponseTimeoutMs = 1000;
// Rounds of asking again in a row that bring no missing record end a download.
constexpr int MaxFruitlessRounds = 3;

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
    m_responseTimer.setSingleShot(true);
    m_responseTimer.setInterval(ResponseTimeoutMs);
    connect(&m_responseTimer, &QTimer::timeout, this, &SerialGauge::onResponseTimeout);
}

QSerialPortInfo SerialGauge::findPort(int vendorId, int productId)
{
    // The watcher's list: scanning the system again for every question costs more than
    // the answer is worth.
    for (const QSerialPortInfo &info : m_watcher.ports()) {
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()
            && info.vendorIdentifier() == vendorId && info.productIdentifier() == productId)
            return info;
    }
    // A default QSerialPortInfo has an empty port name, which open() takes as no port found.
    return QSerialPortInfo();
}

// True means that the port is open and HELLO is sent, not that the gauge has answered: opened()
// tells that later. A connection already open or in its handshake is kept, whatever port the
// device names.
bool SerialGauge::open(SerialDeviceInf *device)
{
    if (m_state != State::Closed)
        return true;
    // The port is chosen from a complete list, as if it had been there from the start.
    m_watcher.finishFirstScan();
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
    // Set before HELLO is written, because onPortError() ignores errors while the state is Closed.
    m_state = State::Handshake;
    m_helloTries = 0;
    m_skippedCount = 0;
    sendHello();
    // An error during the write may have shut the connection down through onPortError().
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
    // Code further up the stack that is still handing on records of an earlier download sees the
    // new number and stops.
    ++m_downloadGeneration;
    m_downloading = true;
    m_download.reset();
    m_requests.clear();
    m_receivedBeforeRound = 0;
    m_fruitlessRounds = 0;
    requestRecords(0, 0);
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
    // While this is set, onResponseTimeout() does not take silence for a lost END, since received
    // bytes may just be waiting for this loop.
    m_dispatching = true;
    while (m_state != State::Closed && m_port.bytesAvailable() > 0) {
        // A local list, so a receiver that closes the connection, and with it resets the parser,
        // does not change what is being walked.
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
        // startRound() decides by this version whether it can ask for single runs of records.
        m_gaugeVersion = frame.version;
        emit message(tr("Connected to %1 (firmware %2, protocol %3) on %4.")
                         .arg(frame.model, frame.firmware)
                         .arg(frame.version)
                         .arg(m_port.portName()));
        // The state is Open by now, so a receiver can call startDownload() right away.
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
    // Repeated HELLOs can bring a second IDENT. It is reported as skipped and changes neither the
    // state nor m_gaugeVersion.
    default:
        reportSkipped(frame.type == GaugeFrame::Type::Ident ? tr("unexpected IDENT")
                                                            : tr("a request meant for the gauge"));
        return;
    }
}

void SerialGauge::handleDownloadFrame(const GaugeFrame &frame)
{
    if (!m_downloading) {
        reportSkipped(frame.type == GaugeFrame::Type::Count ? tr("unexpected COUNT")
                : frame.type == GaugeFrame::Type::End       ? tr("unexpected END")
                                                            : tr("unexpected REC"));
        return;
    }
    // Any COUNT, REC or END counts as an answer and restarts the silence timer, even a duplicate
    // record. m_downloadFrames lets onResponseTimeout() see whether its own read brought such a
    // frame.
    m_answered = true;
    ++m_downloadFrames;
    m_responseTimer.start();
    switch (frame.type) {
    case GaugeFrame::Type::Count:
        // Once a total is known, the COUNT of a repeated dump does not change it.
        if (!m_download.hasTotal())
            takeTotal(frame.number);
        return;
    case GaugeFrame::Type::Record:
        switch (m_download.add(frame)) {
        case DownloadAssembler::Result::OutOfRange:
            reportSkipped(tr("unexpected REC %1").arg(frame.index));
            return;
        case DownloadAssembler::Result::Duplicate:
            // Asking again may bring a record twice.
            return;
        case DownloadAssembler::Result::New:
            handOnReady();
            return;
        }
        return;
    default:
        // A whole dump that lost its COUNT still says how many it sent.
        if (m_fullRequest && !m_download.hasTotal()) {
            // takeTotal() emits signals. If a receiver started another download there,
            // finishRequest() would act on the new download's request.
            const int generation = m_downloadGeneration;
            takeTotal(frame.number);
            if (generation != m_downloadGeneration || !m_downloading)
                return;
        }
        finishRequest();
        return;
    }
}

void SerialGauge::takeTotal(int total)
{
    const int generation = m_downloadGeneration;
    m_download.setTotal(total);
    // Tells the total before any waiting record is handed on: a COUNT of 40 at the start gives
    // storeNum(40, 0).
    emit storeNum(m_download.total(), m_download.handedOn());
    if (generation == m_downloadGeneration && m_downloading)
        handOnReady();
}

// A first of 0 asks for the whole store and marks the request as full, so that its END can stand
// in for a lost COUNT. m_answered starts false for each request; finishRequest() uses it to tell a
// lost END from a silent gauge.
void SerialGauge::requestRecords(int first, int last)
{
    m_fullRequest = first == 0;
    m_answered = false;
    GaugeFrame dump;
    dump.type = GaugeFrame::Type::Dump;
    dump.first = first;
    dump.last = last;
    m_responseTimer.start();
    send(dump);
}

void SerialGauge::handOn(const QVector<GaugeFrame> &records, bool counted)
{
    // Receivers may close the connection or start another download while they handle one.
    const int generation = m_downloadGeneration;
    // handedOn() already includes these records, so counting starts before them: with 12 handed on
    // and 3 records here, num starts at 9 and storeNum tells 10, 11 and 12.
    int num = m_download.handedOn() - records.size();
    for (const GaugeFrame &record : records) {
        emit displayStore(newGaugeReading(record));
        if (generation != m_downloadGeneration || !m_downloading)
            return;
        ++num;
        // giveUp() passes false when no total ever came, as there is nothing to count against.
        if (counted) {
            emit storeNum(m_download.total(), num);
            if (generation != m_downloadGeneration || !m_downloading)
                return;
        }
    }
}

void SerialGauge::handOnReady()
{
    handOn(m_download.takeReady(), true);
}

void SerialGauge::onResponseTimeout()
{
    if (!m_downloading)
        return;
    // A receiver busy in its own event loop; the bytes wait for this loop.
    if (m_dispatching) {
        m_responseTimer.start();
        return;
    }
    // The program may have been too busy to read what came.
    const int frames = m_downloadFrames;
    const int generation = m_downloadGeneration;
    // A download frame read here has already restarted the timer or finished the request, so the
    // checks below leave it alone. Without one, the request ends as if its END had come.
    readPort();
    if (generation != m_downloadGeneration || !m_downloading || frames != m_downloadFrames)
        return;
    finishRequest();
}

// Reached by an END or by silence. It ends a complete download, else sends the next run of the
// round, and when the round is used up either gives up or starts another.
void SerialGauge::finishRequest()
{
    m_responseTimer.stop();
    if (m_download.isComplete()) {
        endDownload();
        return;
    }
    // A gauge that answers nothing will not answer the rest of the round either.
    if (!m_answered)
        m_requests.clear();
    if (!m_requests.isEmpty()) {
        const DownloadAssembler::Run run = m_requests.takeFirst();
        requestRecords(run.first, run.second);
        return;
    }
    // A round is judged as a whole: going from 95 to 96 received records sets the counter back to
    // zero.
    if (m_download.received() > m_receivedBeforeRound)
        m_fruitlessRounds = 0;
    else
        ++m_fruitlessRounds;
    // The first full dump counts as a round as well, so a gauge silent from the start is given up
    // after three requests, about three seconds.
    if (m_fruitlessRounds >= MaxFruitlessRounds) {
        giveUp();
        return;
    }
    startRound();
}

void SerialGauge::startRound()
{
    m_receivedBeforeRound = m_download.received();
    // An older gauge sends everything again; the records already here are dropped.
    if (!m_download.hasTotal() || m_gaugeVersion < GaugeProtocol::RangedDumpVersion) {
        requestRecords(0, 0);
        return;
    }
    m_requests = m_download.missing();
    // takeFirst() needs a list that is not empty; finishRequest() comes here only while the
    // download is incomplete. If the missing runs are (5, 5) and (9, 12), the first is asked for
    // now and the second stays in m_requests for finishRequest().
    const DownloadAssembler::Run run = m_requests.takeFirst();
    requestRecords(run.first, run.second);
}

void SerialGauge::giveUp()
{
    // m_downloading stays set until endDownload(), because handOn() stops as soon as it is false.
    const int generation = m_downloadGeneration;
    QVector<GaugeFrame> rest;
    const QVector<DownloadAssembler::Run> lost = m_download.giveUp(&rest);
    for (const DownloadAssembler::Run &run : lost) {
        emit message(run.first == run.second
                ? tr("Stored reading %1 was lost on the way.").arg(run.first)
                : tr("Stored readings %1 to %2 were lost on the way.")
                      .arg(run.first)
                      .arg(run.second));
        if (generation != m_downloadGeneration || !m_downloading)
            return;
    }
    handOn(rest, m_download.hasTotal());
    if (generation != m_downloadGeneration || !m_downloading)
        return;
    if (m_download.hasTotal())
        emit message(tr("Download incomplete: %1 of %2 readings received.")
                         .arg(m_download.handedOn())
                         .arg(m_download.total()));
    else
        emit message(tr("Download incomplete: %1 readings received; the gauge did not say how "
                        "many it holds.")
                         .arg(m_download.handedOn()));
    // A receiver of the last message may have started a new download, which must not be ended
    // here.
    if (generation == m_downloadGeneration)
        endDownload();
}

void SerialGauge::endDownload()
{
    // Received records stay in m_download until startDownload() or shutDown() resets it.
    m_downloading = false;
    m_responseTimer.stop();
    m_requests.clear();
}

void SerialGauge::onPortError(QSerialPort::SerialPortError error)
{
    // While Closed, a failing open() gives its own message, and an error raised by closing the
    // port in shutDown() is not told as a lost connection.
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
    // Told for each change of the list, connected or not, and after a vanished port has been shut
    // down.
    emit usbRefreshed();
}

void SerialGauge::shutDown()
{
    // closed() pairs with opened(): a handshake that fails ends with no closed(), and a second
    // call emits nothing. The state changes first, so that readPort() and onPortError() stop at
    // once, and the raised generation stops a download still handing on records.
    const bool wasOpen = m_state == State::Open;
    m_state = State::Closed;
    m_handshakeTimer.stop();
    ++m_downloadGeneration;
    endDownload();
    m_download.reset();
    m_parser.reset();
    if (m_port.isOpen())
        m_port.close();
    if (wasOpen)
        emit closed();
}

void SerialGauge::reportSkipped(const QString &why)
{
    // Each skipped frame is counted here, but messages are limited per window: 25 frames within a
    // second give ten messages, then one from reportSuppressed() for the other 15.
    emit framesSkipped(++m_skippedCount);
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
