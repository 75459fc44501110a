#ifndef WIDGET_H
#define WIDGET_H

#include "export/reportcolumn.h"
#include "items/itemdata.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QModelIndex>
#include <QString>

class DataModel;
class FileChoice;
class FrameThrottle;
class QAction;
class DmmData;
class GaugeStatus;
class Histogram;
struct HistogramRange;
class IDmm;
class InspectionBook;
class InspectionPanel;
class ItemInspection;
class IMyDmm;
class Job;
class QLabel;
class QMenu;
class QStandardItem;
class SerialDeviceInf;
class SerialRS232VirInf;
class TvItemModel;

namespace Ui {
class Widget;
}

// The main window. Its slots stay thin: the work lives in the classes of the subsystem folders,
// and the slots of each subsystem are implemented in that folder.
class Widget : public QMainWindow
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Opens the job file at `path` in place of the current job. When it cannot be opened a
    // message says why, nothing changes and the result is false.
    bool openJob(const QString &path);

    // Opens a file named on the command line: a job as by Open Job, a workbook as by Import.
    void openFile(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

signals:
    void updateDowndPos(int total, int pos);

private slots:
    void initObj();
    bool loadPlugins();
    void initConnec();
    void initWidget();
    void initSelf();
    void saveSettings();
    void restoreSettings();
    void newItem(QString name, ItemData::DataType type);
    void slotAction();
    void slotDmmOpened();
    void slotDmmClosed();
    void slotUSBRefreshed();
    void on_actionTest_triggered();
    void on_actionManual_triggered();
    void on_actionClearMsg_triggered();
    void on_actionItemNew_triggered();
    void on_actionItemDelete_triggered();
    void on_actionItemRename_triggered();
    void on_actionItemSetToActive_triggered();
    void on_actionItemDownload_triggered();
    void on_actionStart_triggered();
    void on_actionStop_triggered();
    void on_actionExport_triggered();
    void on_actionImport_triggered();
    void slotMessage(QString msg);
    void itemSetToActive(QModelIndex index);
    void on_tvItems_activated(QModelIndex index);
    void slotItemModeleditDataChanged(QModelIndex index);
    void slotCurrentRowChanged(QModelIndex current, QModelIndex previous);
    void slotDmmDisplay(const DmmData *data);
    void slotStoreNum(int total, int num);
    void slotDisplayStore(const DmmData *data);
    void slotJobNew();
    void slotJobOpen();
    void slotJobSaveAs();
    void slotJobShowFolder();
    void slotRecentJobsAboutToShow();
    void slotJobStateChanged();
    void slotJobWriteFailed(const QString &message);
    void slotOfferUnfinishedJob();

private:
    void buildItemTree();
    QList<QAction *> itemActions(const QModelIndex &index) const;
    void updateConnectAction();
    // Start is for an open connection and an active item that takes live readings.
    void updateStartAction();
    void initStatusBar();
    void connectGaugeStatus();
    void stopMeasuring();
    ItemData *storeItem() const;
    ItemData *itemAt(const QModelIndex &index) const;
    void refreshItemViews();
    void rebuildItemViews();
    void showUnit(bool micrometre);
    void showStatistics();
    void exportExcel();
    void importExcel();
    void initTableCopy();
    QString pictureName(const QString &view) const;
    void fitToShownTab(QWidget *view);
    void reportPictureSaved(bool saved);
    void importWorkbook(const QString &fileName);
    void exportPdf(const QString &scenePicture);
    void initInspection();
    void editInspection(ItemData *item);
    void editReportDetails();
    void showInspection();
    void initJob();
    void replaceItems(const QList<ItemData *> &items, int activeRow);

    Ui::Widget *ui;
    IDmm *dmm = nullptr;
    IMyDmm *myDmm = nullptr;
    SerialDeviceInf *serialDevice = nullptr;
    SerialRS232VirInf *serialVir = nullptr;
    ItemData *activeItem = nullptr;
    bool measuring = false;
    DataModel *dataModel = nullptr;
    FrameThrottle *tableScroll = nullptr; // keeps the table at its newest row, once a frame
    FrameThrottle *panelFrame = nullptr;
    FileChoice *fileChoice = nullptr;
    TvItemModel *itemModel = nullptr;
    Histogram *histogram = nullptr;
    QStandardItem *liveGroup = nullptr;
    QIcon measureIcon;
    QList<ReportColumn> reportColumns;
    QString sceneFileName;
    QList<HistogramRange *> histogramRanges;
    InspectionBook *inspectionBook = nullptr;
    ItemInspection *itemInspection = nullptr;
    InspectionPanel *inspectionPanel = nullptr;
    QAction *actionInspection = nullptr;
    QAction *actionReportDetails = nullptr;
    GaugeStatus *gaugeStatus = nullptr;
    Job *job = nullptr;
    QLabel *jobStatus = nullptr;
    QMenu *recentJobsMenu = nullptr;
};

#endif // WIDGET_H
