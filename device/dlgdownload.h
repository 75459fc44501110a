#ifndef DLGDOWNLOAD_H
#define DLGDOWNLOAD_H

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>

namespace Ui {
class DlgDownload;
}

// The progress bar of a download. It closes itself once the total is reached, five seconds
// after the last progress report, or as soon as the gauge closes the connection.
class DlgDownload : public QDialog
{
    Q_OBJECT
public:
    explicit DlgDownload(QWidget *parent = nullptr);
    ~DlgDownload() override;

    // Empty when every reading announced arrived; otherwise what to tell the user.
    QString incompleteText() const;

public slots:
    void updatePos(int total, int pos);
    void gaugeClosed();

protected:
    void timerEvent(QTimerEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::DlgDownload *ui;
    int timerId = 0;
    QElapsedTimer sinceEvents; // since the last processing of pending events
    int lastTotal = -1; // -1 until the first report
    int lastPos = 0;

    // While the dialog is up, windows repaint at most once a frame: readings come in chunks far
    // more often, and each would otherwise paint the views behind the dialog in full.
    void paintDeferred();
    QElapsedTimer sincePaint;
    QTimer frameTimer;
    QList<QPointer<QWidget>> deferred;
    bool passing = false;
};

#endif // DLGDOWNLOAD_H
