#include "tests/testplugin/testgauge.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {
// Start-up tests run the real program and read what it did with which plugin file from stdout.
void trace(const char *event)
{
    if (qEnvironmentVariableIsSet("TESTGAUGE_TRACE")) {
        std::printf("%s %s\n", event, TESTGAUGE_TAG);
        std::fflush(stdout);
    }
}
} // namespace

TestGauge::TestGauge(QObject *parent)
    : QObject(parent)
{
    // Lets a start-up test end a program that found every interface and would run on.
    const int quitAfter = qEnvironmentVariableIntValue("TESTGAUGE_QUIT_MS");
    if (quitAfter > 0) {
        QTimer::singleShot(quitAfter, QCoreApplication::instance(), []() {
            trace("quit");
            QCoreApplication::quit();
        });
    }
}

bool TestGauge::open(SerialDeviceInf *device)
{
    ++m_openCalls;
    m_openDevice = device;
    trace("open");
    return m_openResult;
}

void TestGauge::close()
{
    ++m_closeCalls;
    trace("close");
    if (m_open)
        emitClosed();
}

QSerialPortInfo TestGauge::findPort(int vendorId, int productId)
{
    ++m_findPortCalls;
    trace("findPort");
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
