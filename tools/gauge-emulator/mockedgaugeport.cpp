#include "tools/gauge-emulator/mockedgaugeport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int ServiceIntervalMs = 5;
constexpr int MaxQueuedBytes = 64 * 1024;
const char UsbDevice[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";
const char UsbInterface[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0";

void makeRaw(int fd)
{
    termios settings;
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
}

} // namespace

MockedGaugePort::MockedGaugePort(const QString &portName, int baud, QObject *parent)
    : QObject(parent)
    , m_portName(portName)
    // 8N1: ten bits a byte.
    , m_bytesPerSecond(baud / 10)
{
    m_serviceTimer.setTimerType(Qt::PreciseTimer);
    m_serviceTimer.setInterval(ServiceIntervalMs);
    connect(&m_serviceTimer, &QTimer::timeout, this, &MockedGaugePort::service);
}

MockedGaugePort::~MockedGaugePort()
{
    unplug();
}

QString MockedGaugePort::devicePath() const
{
    return QStringLiteral("/dev/") + m_portName;
}

QString MockedGaugePort::ttyPath() const
{
    return QStringLiteral("%1/tty/%2").arg(QLatin1String(UsbInterface), m_portName);
}

QString MockedGaugePort::deviceDescription() const
{
    // What udev reports for a T3861 on a real machine, trimmed to what Qt and libudev read.
    static const char Description[] = R"(P: /devices/pci0000:00/0000:00:14.0/usb1/1-1
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
E: DRIVER=usb
E: ID_VENDOR=Tessal
E: ID_VENDOR_ID=0483
E: ID_MODEL=T3861
E: ID_MODEL_ID=5740
E: ID_SERIAL_SHORT=T3861EMU
A: idVendor=0483
A: idProduct=5740
A: manufacturer=Tessal
A: product=T3861
A: serial=T3861EMU

P: /devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface
E: DRIVER=cdc_acm
A: bInterfaceClass=02
A: bInterfaceSubClass=02
A: bInterfaceProtocol=01

P: /devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/tty/%1
E: SUBSYSTEM=tty
E: DEVNAME=/dev/%1
E: MAJOR=166
E: MINOR=0
E: ID_BUS=usb
E: ID_USB_DRIVER=cdc_acm
E: ID_VENDOR=Tessal
E: ID_VENDOR_ID=0483
E: ID_MODEL=T3861
E: ID_MODEL_ID=5740
E: ID_SERIAL_SHORT=T3861EMU
A: dev=166:0
)";
    return QString::fromLatin1(Description).arg(m_portName);
}

bool MockedGaugePort::plug(QString *error)
{
    if (isPlugged())
        return true;
    int master = -1;
    int slave = -1;
    char ptyName[256] = {};
    if (openpty(&master, &slave, ptyName, nullptr, nullptr) != 0) {
        *error
            = QStringLiteral("cannot open a pty: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    makeRaw(slave);
    makeRaw(master);
    // Nobody holds the slave end until a program opens the port: the master then sees a
    // hang-up, which is how the emulator tells whether anyone listens.
    ::close(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);

    // The node first: adding the devices tells of the tty at once (umockdev synthesizes the "add"
    // uevent), and a program that hears of it may open it straight away. One event only: a
    // second "add" of our own could reach a listener late, in the middle of the next unplug.
    const QString devDir = QString::fromStdString(m_testbed.rootDir()) + QStringLiteral("/dev");
    QDir().mkpath(devDir);
    const QByteArray node = QFile::encodeName(devDir + QLatin1Char('/') + m_portName);
    ::unlink(node.constData());
    if (::symlink(ptyName, node.constData()) != 0) {
        *error = QStringLiteral("cannot create %1: %2")
                     .arg(devicePath(), QString::fromLocal8Bit(strerror(errno)));
        ::close(master);
        return false;
    }
    std::string testbedError;
    if (!m_testbed.addFromString(deviceDescription().toStdString(), &testbedError)) {
        *error = QStringLiteral("cannot add the mocked device: %1")
                     .arg(QString::fromStdString(testbedError));
        ::unlink(node.constData());
        ::close(master);
        return false;
    }
    m_master = master;
    if (!isPaced()) {
        m_writable = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
        m_writable->setEnabled(false);
        connect(m_writable, &QSocketNotifier::activated, this, &MockedGaugePort::transmit);
    }
    m_serviceTimer.start();
    return true;
}

void MockedGaugePort::unplug()
{
    if (!isPlugged())
        return;
    m_serviceTimer.stop();
    delete m_writable;
    m_writable = nullptr;
    // The program's open port now reads end of file, as a vanished ttyACM does.
    ::close(m_master);
    m_master = -1;
    setHostListening(false);
    // The event needs the device it tells of.
    m_testbed.uevent(ttyPath().toStdString(), "remove");
    removeDevices();
}

void MockedGaugePort::removeDevices()
{
    // Children first: removing a parent takes their folders but leaves their links behind.
    m_testbed.removeDevice(ttyPath().toStdString());
    m_testbed.removeDevice(UsbInterface);
    m_testbed.removeDevice(UsbDevice);
}

void MockedGaugePort::send(const QByteArray &bytes)
{
    // A program that stops reading does not make the gauge hoard what it measures.
    if (!m_hostListening || m_outgoing.size() + bytes.size() > MaxQueuedBytes)
        return;
    m_outgoing.append(bytes);
    if (m_writable)
        m_writable->setEnabled(true);
}

void MockedGaugePort::setHostListening(bool listening)
{
    if (listening == m_hostListening)
        return;
    m_hostListening = listening;
    m_outgoing.clear();
    if (m_writable)
        m_writable->setEnabled(false);
    emit hostListeningChanged(listening);
}

void MockedGaugePort::service()
{
    pollfd line = {m_master, POLLIN, 0};
    if (::poll(&line, 1, 0) < 0)
        return;
    // Writing while nobody listens would leave the bytes for the next program to open the port.
    setHostListening(!(line.revents & POLLHUP));
    if (!m_hostListening)
        return;
    if (line.revents & POLLIN) {
        char buffer[4096];
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count > 0)
            emit received(QByteArray(buffer, int(count)));
    }
    // The receiver may have unplugged the port.
    if (isPlugged())
        transmit();
}

void MockedGaugePort::transmit()
{
    if (m_outgoing.isEmpty() || !m_hostListening) {
        m_busySince.invalidate();
        if (m_writable)
            m_writable->setEnabled(false);
        return;
    }
    qint64 count = m_outgoing.size();
    if (isPaced()) {
        if (!m_busySince.isValid()) {
            m_busySince.start();
            m_sentSinceBusy = 0;
        }
        const qint64 allowed = (m_busySince.elapsed() + ServiceIntervalMs) * m_bytesPerSecond / 1000
            - m_sentSinceBusy;
        if (allowed <= 0)
            return;
        count = qMin(allowed, count);
    }
    const ssize_t written = ::write(m_master, m_outgoing.constData(), size_t(count));
    if (written <= 0)
        return;
    m_outgoing.remove(0, int(written));
    m_sentSinceBusy += written;
    if (m_writable)
        m_writable->setEnabled(!m_outgoing.isEmpty());
    emit sent();
}
