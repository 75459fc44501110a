#ifndef PORTWATCHER_H
#define PORTWATCHER_H

#include <QList>
#include <QObject>
#include <QSerialPortInfo>
#include <QStringList>
#include <QTimer>

#include <memory>

class QSocketNotifier;
class QThread;

// Keeps the system's list of serial ports and tells when it changes. udev's monitor says when
// a tty comes or goes, so the list is scanned once at the start and then only on such news;
// where there is no udev the list is polled, since Qt gives no notice of ports.
//
// The first scan walks every tty of the system through udev, tens of milliseconds: it runs on a
// thread of its own, so that the program's window is not kept from its first paint. Until it is
// over the list is empty; the ports it finds are then told as a change. Where no tty is on USB
// or PCI, no port has vendor and product ids, so an empty list answers every search by ids: the
// first scan then waits until the list is needed whole (finishFirstScan) or a port comes or goes.
class PortWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit PortWatcher(int pollIntervalMs, QObject *parent = nullptr);
    ~PortWatcher() override;

    const QList<QSerialPortInfo> &ports() const { return m_ports; }
    // Whether a port of this name was listed at the last scan.
    bool isListed(const QString &portName) const;
    // Waits for the first scan and takes its list, if it is still under way or waits.
    void finishFirstScan();
    // Whether a tty in `ttyFolder` (/sys/class/tty) may be on USB or PCI, the buses whose ports
    // have vendor and product ids: read from where its links lead, a few system calls. True
    // where that cannot be told; false where the folder does not exist.
    static bool mayHaveIdentifiedPorts(const QString &ttyFolder);
    // Whether udev's monitor watches the ports (false: they are polled).
    bool isMonitoring() const { return m_notifier != nullptr; }
    // Scans of the system's ports so far.
    int scans() const { return m_scans; }

signals:
    void portsChanged();

private:
    struct Udev;

    bool startMonitor();
    void readMonitor();
    // Lists the ports, leaving out those named.
    void scan(const QStringList &removed = QStringList());
    void take(const QList<QSerialPortInfo> &found, const QStringList &removed);

    QThread *m_firstScan = nullptr;
    bool m_firstScanWaits = false;
    QList<QSerialPortInfo> m_firstFound; // written by the first scan's thread only

    std::unique_ptr<Udev> m_udev;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_pollTimer;
    QList<QSerialPortInfo> m_ports;
    // One entry per port: name, ids and serial number, sorted.
    QStringList m_keys;
    int m_scans = 0;
};

#endif // PORTWATCHER_H
