/*
 * Holds the serial ports of the last scan and emits portsChanged() when a scan differs from them.
 * Scans follow udev events that arrive through a socket notifier, or a timer where the monitor can
 * not be set up. Lists from the start-up thread and from later scans both pass through take(),
 * which leaves out removed ports and compares sorted keys. The start-up thread writes
 * m_firstFound, and the object's own thread reads it after waiting for that thread to end.
 */
#include "plugins/serialgauge/portwatcher.h"

#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <dirent.h>
#include <unistd.h>
#endif

#ifdef T3861_HAVE_LIBUDEV
#include <libudev.h>
#endif

// Owns the udev handles. Null handles are skipped, so a half-finished setup can be destroyed too,
// and the monitor is released before the context it was made from.
struct PortWatcher::Udev
{
#ifdef T3861_HAVE_LIBUDEV
    udev *context = nullptr;
    udev_monitor *monitor = nullptr;

    ~Udev()
    {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
    }
#endif
};

namespace {

// Ids are padded to four hex digits, so vendor 0x403 gives "0403". Another device under the same
// port name gets a different key if its ids or serial number differ.
QString keyOf(const QSerialPortInfo &info)
{
    return QStringLiteral("%1 %2:%3 %4")
        .arg(info.portName())
        .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
        .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'))
        .arg(info.serialNumber());
}

} // namespace

bool PortWatcher::mayHaveIdentifiedPorts(const QString &ttyFolder)
{
#ifdef Q_OS_LINUX
    DIR *folder = opendir(QFile::encodeName(ttyFolder).constData());
    // Without the folder there is no tty in sysfs, and without sysfs no port has ids.
    if (!folder)
        return errno != ENOENT;
    bool found = false;
    while (!found) {
        const dirent *entry = readdir(folder);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        char target[4096];
        const ssize_t length
            = readlink(QFile::encodeName(ttyFolder + QLatin1Char('/')).append(name).constData(),
                target, sizeof target);
        // Not a link, or too long a one: not known to be without ids.
        if (length < 0 || size_t(length) == sizeof target) {
            found = true;
        } else {
            // readlink() writes no terminating zero, so the length bounds the path. A target like
            // ../../devices/pci0000:00/... matches, ../../devices/virtual/tty/tty0 does not.
            const QByteArray path(target, int(length));
            found = path.contains("/usb") || path.contains("/pci");
        }
    }
    closedir(folder);
    return found;
#else
    Q_UNUSED(ttyFolder)
    return true;
#endif
}

PortWatcher::PortWatcher(int pollIntervalMs, QObject *parent)
    : QObject(parent)
    , m_udev(std::make_unique<Udev>())
{
    // Listening first: a port that comes during the scan is not missed.
    if (!startMonitor()) {
        connect(&m_pollTimer, &QTimer::timeout, this, [this] { scan(); });
        m_pollTimer.start(pollIntervalMs);
    }
    if (!mayHaveIdentifiedPorts(QStringLiteral("/sys/class/tty"))) {
        // No thread is started; the next scan, be it from finishFirstScan(), a udev event or the
        // poll timer, clears the flag.
        m_firstScanWaits = true;
        return;
    }
    m_firstScan = QThread::create([this] { m_firstFound = QSerialPortInfo::availablePorts(); });
    connect(m_firstScan, &QThread::finished, this, &PortWatcher::finishFirstScan);
    m_firstScan->start();
}

PortWatcher::~PortWatcher()
{
    // The thread writes to a member of this object, so it has to end before the members go.
    if (m_firstScan) {
        m_firstScan->wait();
        delete m_firstScan;
    }
}

void PortWatcher::finishFirstScan()
{
    if (m_firstScanWaits) {
        // scan() clears the flag before it calls back here, so the inner call finds neither flag
        // nor thread and returns.
        scan();
        return;
    }
    // The queued finished signal can still arrive after an earlier call has taken the list.
    if (!m_firstScan)
        return;
    m_firstScan->wait();
    delete m_firstScan;
    // Cleared before take(), whose signal may lead a receiver back into this method.
    m_firstScan = nullptr;
    ++m_scans;
    take(m_firstFound, QStringList());
    m_firstFound.clear();
}

bool PortWatcher::startMonitor()
{
#ifdef T3861_HAVE_LIBUDEV
    m_udev->context = udev_new();
    if (!m_udev->context)
        return false;
    m_udev->monitor = udev_monitor_new_from_netlink(m_udev->context, "udev");
    if (!m_udev->monitor
        || udev_monitor_filter_add_match_subsystem_devtype(m_udev->monitor, "tty", nullptr) < 0
        || udev_monitor_enable_receiving(m_udev->monitor) < 0) {
        // Replacing the struct releases whatever was set up before the failure; the constructor
        // then polls.
        m_udev = std::make_unique<Udev>();
        return false;
    }
    m_notifier
        = new QSocketNotifier(udev_monitor_get_fd(m_udev->monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PortWatcher::readMonitor);
    return true;
#else
    return false;
#endif
}

void PortWatcher::readMonitor()
{
#ifdef T3861_HAVE_LIBUDEV
    // Every event waiting, then one scan for all of them. A port told removed may still be
    // on its way out while the scan runs: the event counts.
    bool changed = false;
    QStringList removed;
    while (udev_device *device = udev_monitor_receive_device(m_udev->monitor)) {
        const char *action = udev_device_get_action(device);
        const QString name = QString::fromLocal8Bit(udev_device_get_sysname(device));
        // The last event of a name decides: remove then add keeps the port, add then remove leaves
        // it out.
        if (action && qstrcmp(action, "remove") == 0)
            removed.append(name);
        else
            removed.removeAll(name);
        udev_device_unref(device);
        changed = true;
    }
    if (changed)
        scan(removed);
#endif
}

bool PortWatcher::isListed(const QString &portName) const
{
    for (const QSerialPortInfo &info : m_ports) {
        if (info.portName() == portName)
            return true;
    }
    return false;
}

void PortWatcher::scan(const QStringList &removed)
{
    // Its list is older than this one; one that waits is not needed any more.
    m_firstScanWaits = false;
    finishFirstScan();
    ++m_scans;
    take(QSerialPortInfo::availablePorts(), removed);
}

void PortWatcher::take(const QList<QSerialPortInfo> &found, const QStringList &removed)
{
    QList<QSerialPortInfo> ports;
    QStringList keys;
    for (const QSerialPortInfo &info : found) {
        if (removed.contains(info.portName()))
            continue;
        ports.append(info);
        keys.append(keyOf(info));
    }
    // Sorted, so that a different order of the same ports is no change.
    keys.sort();
    // An empty first list equals the initial empty m_keys, so no signal tells that such a scan is
    // over.
    if (keys == m_keys)
        return;
    m_ports = ports;
    m_keys = keys;
    emit portsChanged();
}
