#ifndef DLGDOWNLOAD_H
#define DLGDOWNLOAD_H

#include <QDialog>
#include <QElapsedTimer>

namespace Ui {
class DlgDownload;
}

// The progress bar of a download. It closes itself once the total is reached, or five
// seconds after the last progress report.
class DlgDownload : public QDialog
{
    Q_OBJECT
public:
    explicit DlgDownload(QWidget *parent = nullptr);
    ~DlgDownload() override;

public slots:
    void updatePos(int total, int pos);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    Ui::DlgDownload *ui;
    int timerId = 0;
    QElapsedTimer sinceEvents; // since the last processing of pending events
};

#endif // DLGDOWNLOAD_H
