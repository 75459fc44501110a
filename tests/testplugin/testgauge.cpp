#include "tests/testplugin/testgauge.h"

#include "device/dmmdata.h"

#include <QCoreApplication>
#include <QEvent>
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

// Lets the start-up benchmark time the real program up to its first painted main window: prints
// "painted" once the paint that the window's first update started is over, then quits.
class FirstPaintWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window paints before its children, all within one update: what is queued now runs
        // once every child has painted too.
        if (event->type() == QEvent::Paint && watched->inherits("QMainWindow")) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), []() {
                std::printf("painted\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }
};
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
    if (qEnvironmentVariableIsSet("TESTGAUGE_QUIT_ON_PAINT"))
        qApp->installEventFilter(new FirstPaintWatch(this));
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

void TestGauge::startDownload()
{
    ++m_downloadCalls;
    for (int n = 1; n <= m_downloadReply; ++n) {
        auto *reading = new DmmData;
        reading->setTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        reading->setValueUm(n * 10.0);
        reading->setValueMil(n * 10.0 / 25.4);
        reading->setTextUm(QString::number(n * 10));
        reading->setTextMil(QString::number(n * 10.0 / 25.4, 'f', 2));
        reading->setUnit(QStringLiteral("\u03bcm"));
        reading->setBasis(QStringLiteral("Fe"));
        emit displayStore(reading);
    }
    if (m_downloadReply >= 0)
        emit storeNum(m_downloadReply, m_downloadReply);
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
