#include "plugins/serialgauge/portwatcher.h"

#include <QSerialPortInfo>

PortWatcher::PortWatcher(int intervalMs, QObject *parent)
    : QObject(parent)
    , m_ports(listPorts())
{
    connect(&m_timer, &QTimer::timeout, this, &PortWatcher::poll);
    m_timer.start(intervalMs);
}

bool PortWatcher::isListed(const QString &portName) const
{
    const QString prefix = portName + QLatin1Char(' ');
    for (const QString &port : m_ports) {
        if (port.startsWith(prefix))
            return true;
    }
    return false;
}

QStringList PortWatcher::listPorts()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        ports.append(QStringLiteral("%1 %2:%3 %4")
                         .arg(info.portName())
                         .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                         .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'))
                         .arg(info.serialNumber()));
    }
    ports.sort();
    return ports;
}

void PortWatcher::poll()
{
    QStringList ports = listPorts();
    if (ports == m_ports)
        return;
    m_ports = ports;
    emit portsChanged();
}
