/*
 * Keeps the latest facts about the gauge and words them on request. Each slot stores its fact
 * before changed() goes out, so a listener that reads the texts back sees the new state.
 */
#include "device/gaugestatus.h"

GaugeStatus::GaugeStatus(QObject *parent)
    : QObject(parent)
{ }

QString GaugeStatus::connection() const
{
    if (m_open)
        return tr("Connected");
    if (!m_port.isEmpty())
        return tr("Gauge found on %1: Connect").arg(m_port);
    return m_portSeen ? tr("Gauge unplugged") : tr("Gauge not found");
}

QString GaugeStatus::measurement() const
{
    if (m_measuring)
        return tr("Measuring into %1").arg(m_measuringInto);
    return m_measured ? tr("Stopped") : QString();
}

QString GaugeStatus::skipped() const
{
    return m_skipped > 0 ? tr("Damaged frames skipped: %1").arg(m_skipped) : QString();
}

void GaugeStatus::portChecked(const QString &location)
{
    // Once set, this stays set: a later empty location then reads as unplugged, not as never
    // found.
    m_portSeen = m_portSeen || !location.isEmpty();
    m_port = location;
    emit changed();
}

void GaugeStatus::opened()
{
    m_open = true;
    m_skipped = 0;
    emit changed();
}

void GaugeStatus::closed()
{
    m_open = false;
    // Losing the gauge also ends a measurement; this call emits changed() for both, after m_open
    // is cleared.
    measuringStopped();
}

void GaugeStatus::measuringStarted(const QString &itemName)
{
    m_measuring = true;
    m_measured = true;
    m_measuringInto = itemName;
    emit changed();
}

void GaugeStatus::measuringStopped()
{
    m_measuring = false;
    emit changed();
}

void GaugeStatus::pluginMessage(const QString &message)
{
    m_message = message;
    emit changed();
}

void GaugeStatus::framesSkipped(int count)
{
    m_skipped = count;
    emit changed();
}
