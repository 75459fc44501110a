#ifndef GAUGEINTERFACES_H
#define GAUGEINTERFACES_H

#include <QSerialPortInfo>
#include <QString>
#include <QtPlugin>

class QObject;
class SerialDeviceInf;

// The four interfaces a gauge plugin may offer. Plugins built elsewhere depend on the identifiers
// and on the order of the virtual functions: never reorder, rename the types of or insert into
// them.

// The gauge itself. object() emits opened(), closed(), message(QString),
// display(const DmmData *), displayStore(const DmmData *) and storeNum(int,int).
// Every reading emitted is a new heap object owned by the receiver from then on.
class IDmm
{
public:
    virtual ~IDmm() = default;
    virtual QObject *object() = 0;
    virtual bool open(SerialDeviceInf *device) = 0;
    // Safe to call when nothing is open.
    virtual void close() = 0;
    virtual bool isOpen() = 0;
};

// Download of the readings kept in the gauge's memory.
class IMyDmm
{
public:
    virtual ~IMyDmm() = default;
    virtual void startDownload() = 0;
};

// The serial device the gauge is reached through. object() emits usbRefreshed()
// when the set of serial ports may have changed.
class SerialDeviceInf
{
public:
    virtual ~SerialDeviceInf() = default;
    virtual void setPortName(const QString &portName) = 0;
    virtual QString portName() = 0;
    virtual void setBaudRate(int baudRate) = 0;
    virtual QObject *object() = 0;
};

// Port lookup by USB ids; a null port info means no such port is present.
class SerialRS232VirInf
{
public:
    virtual ~SerialRS232VirInf() = default;
    virtual QSerialPortInfo findPort(int vendorId, int productId) = 0;
};

#define IDmm_iid "com.tessal.IDmm"
#define IMyDmm_iid "com.tessal.IMyDmm"
#define SerialDeviceInf_iid "com.tessal.SerialDeviceInf"
#define SerialRS232VirInf_iid "com.tessal.SerialRS232VirInf"

Q_DECLARE_INTERFACE(IDmm, IDmm_iid)
Q_DECLARE_INTERFACE(IMyDmm, IMyDmm_iid)
Q_DECLARE_INTERFACE(SerialDeviceInf, SerialDeviceInf_iid)
Q_DECLARE_INTERFACE(SerialRS232VirInf, SerialRS232VirInf_iid)

// The gauge's USB serial port.
constexpr int GaugeVendorId = 0x0483;
constexpr int GaugeProductId = 0x5740;

#endif // GAUGEINTERFACES_H
