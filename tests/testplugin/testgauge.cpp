#include "tests/testplugin/testgauge.h"

#include <cstdio>

TestGauge::TestGauge(QObject *parent)
    : QObject(parent)
{ }

bool TestGauge::open(SerialDeviceInf *device)
{
    ++m_openCalls;
    // Start-up tests read which plugin files served the window from this line.
    std::printf("open: gauge %s, device %s\n", TESTGAUGE_TAG,
        device ? qPrintable(device->portName()) : "none");
    std::fflush(stdout);
    return m_openResult;
}

void TestGauge::close()
{
    ++m_closeCalls;
    if (m_open)
        emitClosed();
}

QSerialPortInfo TestGauge::findPort(int vendorId, int productId)
{
    ++m_findPortCalls;
    if (vendorId != GaugeVendorId || productId != GaugeProductId)
        return QSerialPortInfo();
    return m_port;
}

void TestGauge::resetCalls()
{
    m_openCalls = m_closeCalls = m_downloadCalls = m_findPortCalls = 0;
}

void TestGauge::emitOpened()
{
    m_open = true;
    emit opened();
}

void TestGauge::emitClosed()
{
    m_open = false;
    emit closed();
}
