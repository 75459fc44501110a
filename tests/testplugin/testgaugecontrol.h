#ifndef TESTGAUGECONTROL_H
#define TESTGAUGECONTROL_H

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QSerialPortInfo>
#include <QString>
#include <QtPlugin>

class DmmData;
class SerialDeviceInf;
class QObject;

// What a test may do with the test gauge plugin: choose its answers and make it emit every
// signal a gauge plugin has.
class TestGaugeControl
{
public:
    virtual ~TestGaugeControl() = default;

    virtual QString tag() const = 0;
    virtual void setOpenResult(bool result) = 0;
    virtual void setOpen(bool open) = 0;
    virtual void setPort(const QSerialPortInfo &port) = 0;

    virtual int openCalls() const = 0;
    virtual int closeCalls() const = 0;
    virtual int downloadCalls() const = 0;
    virtual int findPortCalls() const = 0;
    // The device the last open() was given.
    virtual SerialDeviceInf *openDevice() const = 0;
    virtual void resetCalls() = 0;

    virtual void emitOpened() = 0;
    virtual void emitClosed() = 0;
    virtual void emitMessage(const QString &message) = 0;
    // The receiver owns the reading afterwards.
    virtual void emitDisplay(const DmmData *reading) = 0;
    virtual void emitDisplayStore(const DmmData *reading) = 0;
    virtual void emitStoreNum(int total, int num) = 0;
    virtual void emitUsbRefreshed() = 0;
    virtual void emitFramesSkipped(int count) = 0;

    // From now on startDownload() answers at once, before it returns: `total` stored readings
    // (the n-th of n × 10 μm, basis "Fe") through "displayStore", then "storeNum(total, total)".
    // A negative total switches the answer off.
    virtual void setDownloadReply(int total) = 0;
};

#define TestGaugeControl_iid "org.t3861.TestGaugeControl"
Q_DECLARE_INTERFACE(TestGaugeControl, TestGaugeControl_iid)

// The test plugin in the Lib folder beside the test executable. Qt keeps one instance per
// plugin file, so this is the very object the window loaded.
inline TestGaugeControl *testGauge()
{
    const QDir lib(QCoreApplication::applicationDirPath() + QStringLiteral("/Lib"));
    for (const QFileInfo &file : lib.entryInfoList(QDir::Files)) {
        QPluginLoader loader(file.absoluteFilePath());
        if (auto *control = qobject_cast<TestGaugeControl *>(loader.instance()))
            return control;
    }
    return nullptr;
}

#endif // TESTGAUGECONTROL_H
