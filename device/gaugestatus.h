#ifndef GAUGESTATUS_H
#define GAUGESTATUS_H

#include <QObject>
#include <QString>

// What the status bar says about the gauge: the connection, the measurement, the plugin's
// last message and the frames it skipped. The window tells it what happens; it keeps the
// texts.
class GaugeStatus final : public QObject
{
    Q_OBJECT
public:
    explicit GaugeStatus(QObject *parent = nullptr);

    QString connection() const;
    QString measurement() const;
    QString message() const { return m_message; }
    // Empty while no frame was skipped.
    QString skipped() const;

public slots:
    // The gauge's port as the system lists it (such as /dev/ttyACM0); empty when none is.
    void portChecked(const QString &location);
    void opened();
    void closed();
    void measuringStarted(const QString &itemName);
    void measuringStopped();
    void pluginMessage(const QString &message);
    void framesSkipped(int count);

signals:
    void changed();

private:
    QString m_port;
    bool m_portSeen = false;
    bool m_open = false;
    // Empty before the first measurement.
    QString m_measuringInto;
    bool m_measuring = false;
    bool m_measured = false;
    QString m_message;
    int m_skipped = 0;
};

#endif // GAUGESTATUS_H
