/*
 * Builds the main window and ties the gauge plugins, the data views and the actions together. The
 * constructor goes from the form through plugins, data objects and views to the connections, as
 * each step uses what earlier ones made. Afterwards the gauge's signals arrive at the window's
 * slots, four of the actions go through slotAction(), and context menus open from eventFilter().
 * Closing the window closes the gauge and saves the settings; the destructor finishes the job and
 * frees the items.
 */
#include "app/widget.h"
#include "ui_widget.h"

#include "app/displaypanel.h"
#include "app/framepacer.h"
#include "app/framethrottle.h"
#include "app/icons.h"
#include "app/optiondialog.h"
#include "app/steadygridlayout.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/gaugeinterfaces.h"
#include "device/pluginfolders.h"
#include "export/filechoice.h"
#include "items/datamodel.h"
#include "items/plaincelldelegate.h"
#include "items/rowheaderview.h"
#include "items/tvitemmodel.h"
#include "jobs/job.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPluginLoader>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <limits>

namespace {
// Readings may come faster than the screen refreshes: the window repaints, the table follows its
// newest row and the panel shows the newest reading once per frame at most.
const int FrameMs = FramePacer::FrameMs;

// Set here rather than in the form: see Icons.
void setActionIcons(Ui::Widget *ui)
{
    const QList<QPair<QAction *, const char *>> icons = {{ui->actionConnect, "connect.png"},
        {ui->actionDisconnect, "disconnect.png"}, {ui->actionOption, "options.png"},
        {ui->actionClose, "exit.png"}, {ui->actionStart, "play.png"}, {ui->actionStop, "stop.png"},
        {ui->actionManual, "help.png"}, {ui->actionClearMsg, "delete.png"},
        {ui->actionItemNew, "new.png"}, {ui->actionItemDelete, "delete.png"},
        {ui->actionItemRename, "rename.png"}, {ui->actionItemSetToActive, "active.png"},
        {ui->actionItemDownload, "pcdownload.png"}, {ui->actionExport, "export.png"},
        {ui->actionImport, "import.png"}};
    for (const auto &icon : icons)
        icon.first->setIcon(
            Icons::fromFile(QStringLiteral(":/image/") + QLatin1String(icon.second)));
}
} // namespace

Widget::Widget(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::Widget)
{
    // The resources live in a static library: register them before the form uses them.
    Q_INIT_RESOURCE(widget);
    // setupUi() also connects slots named after an object and its signal, such as
    // on_actionStart_triggered(). Renaming either side loses the connection without a compile
    // error.
    ui->setupUi(this);
    // The actions exist only once the form is set up.
    setActionIcons(ui);
    initStatusBar();
    // quit() has no effect before the event loop runs, so it is queued. Construction still goes on
    // to its end with interface pointers that may be null, which is why initConnec() tests dmm and
    // serialDevice.
    if (!loadPlugins())
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // initWidget() gives the table the model made in initObj(), and initConnec() connects to the
    // item tree's models, so these calls cannot change places freely.
    initObj();
    initWidget();
    initSelf();
    initConnec();
    initJob();
    initInspection();
    // On the tab bar alone: on the tab widget, the style sheet would put every page under the
    // style-sheet style, a tenth of the start's work. Of the pages' widgets, that style draws
    // only the spin box differently (its field a pixel apart), so it keeps the sheet too.
    const QString tabStyle = QStringLiteral("QTabBar::tab{min-width:100px}");
    ui->tabWidget->tabBar()->setStyleSheet(tabStyle);
    for (QSpinBox *box : ui->tabWidget->findChildren<QSpinBox *>())
        box->setStyleSheet(tabStyle);
    new FramePacer(this, FrameMs);
}

Widget::~Widget()
{
    // Written and closed while the items still exist: a proper end, no crash to offer next time.
    job->finish();
    // closeEvent() closes the gauge too, but a window destroyed without having been closed gets no
    // such event.
    if (dmm)
        dmm->close();
    // Items have no Qt parent; the window releases what the tree still holds.
    dataModel->clear();
    // The views are emptied before the items are deleted, so that they are not left showing data
    // that is gone.
    histogram->clear();
    ui->chart->clear();
    // Children go before their group, since they are reached through the group's index. Only the
    // item data is deleted here; the model's rows stay, so the row counts hold during the loop.
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        const QModelIndex group = itemModel->index(row, 0);
        for (int child = 0; child < itemModel->rowCount(group); ++child)
            delete itemAt(itemModel->index(child, 0, group));
        delete itemAt(group);
    }
    // The model was created without a parent, so nothing else deletes it.
    delete dataModel;
    delete ui;
    // The histogram was given these pointers in initObj(), but the window owns the ranges.
    qDeleteAll(histogramRanges);
}

// Goes through every file that the scan of each folder lets pass and keeps the interfaces found.
// True only when all four are there.
bool Widget::loadPlugins()
{
    const uint programOwner = QFileInfo(QCoreApplication::applicationFilePath()).ownerId();
    const QStringList folders = PluginFolders::folders(
        QCoreApplication::applicationDirPath(), QStringLiteral(T3861_INSTALLED_PLUGINS));
    for (const QString &folder : folders) {
        const PluginFolders::Scan scan = PluginFolders::scan(folder, programOwner);
        for (const QString &refused : scan.refused) {
            // The text goes through "%s" so that a percent sign in a path is not read as a format.
            qWarning("%s", qPrintable(refused));
            slotMessage(refused);
        }
        for (const QString &file : scan.files) {
            // The loader's destructor does not unload the library, so the instance outlives this
            // loop and the pointers kept below stay valid.
            QPluginLoader loader(file);
            QObject *instance = loader.instance();
            // A file that is no Qt plugin, or does not load, is passed over without a message.
            if (!instance)
                continue;
            // The four tests are independent because one plugin may offer several interfaces. When
            // two plugins offer the same one, the one loaded later is kept.
            if (auto *device = qobject_cast<SerialDeviceInf *>(instance))
                serialDevice = device;
            if (auto *vir = qobject_cast<SerialRS232VirInf *>(instance))
                serialVir = vir;
            if (auto *gauge = qobject_cast<IDmm *>(instance))
                dmm = gauge;
            if (auto *download = qobject_cast<IMyDmm *>(instance))
                myDmm = download;
        }
    }
    return dmm && myDmm && serialDevice && serialVir;
}

void Widget::initObj()
{
    dataModel = new DataModel;
    fileChoice = new FileChoice(this);
    histogram = ui->Histogram1;
    histogram->setMargins(QMargins(30, 20, 20, 30));

    // lowest() is the most negative double; min() would be the smallest positive one.
    const double lowest = std::numeric_limits<double>::lowest();
    const double highest = std::numeric_limits<double>::max();
    const double bounds[] = {lowest, 0, 200, 400, 600, 800, 1000, 1250, highest};
    // Neighbouring bounds make one range, so the nine bounds give eight: everything below 0, then
    // 0 to 200, 200 to 400, and so on to 1250 and above.
    for (int i = 0; i + 1 < int(sizeof bounds / sizeof *bounds); ++i)
        histogramRanges.append(new HistogramRange {bounds[i], bounds[i + 1]});
    histogram->setRanges(histogramRanges);

    reportColumns = {{QStringLiteral("No."), 2}, {QStringLiteral("Time"), 3},
        {QStringLiteral("Value"), 3}, {QStringLiteral("Unit"), 2}, {QStringLiteral("Basis"), 2}};
}

void Widget::initWidget()
{
    ui->tv->setVerticalHeader(new RowHeaderView(ui->tv));
    ui->tv->setModel(dataModel);
    // The view does not take ownership of a delegate; its parent, the table, deletes it.
    ui->tv->setItemDelegate(new PlainCellDelegate(ui->tv));
    ui->tv->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    ui->tv->horizontalHeader()->setSectionsClickable(false);
    ui->tv->setSelectionBehavior(QAbstractItemView::SelectRows);
    initTableCopy();
    // Scrolled by pixels, the view finds its place without adding up every row's height, which
    // it would do after each appended row: a live reading costs the same in a table of any size.
    ui->tv->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableScroll = new FrameThrottle(FrameMs, this);
    panelFrame = new FrameThrottle(FrameMs, this);
    // Widths can be set only after setModel(): before that the header has no sections, and the
    // calls would do nothing.
    const int widths[] = {80, 150, 100, 80, 80};
    for (int column = 0; column < 5; ++column)
        ui->tv->setColumnWidth(column, widths[column]);

    // Context menu events of these three widgets pass through eventFilter() first.
    ui->tvItems->installEventFilter(this);
    ui->tv->installEventFilter(this);
    ui->listWidget->installEventFilter(this);

    updateConnectAction();

    QMenu *fileMenu = new QMenu(tr("&File"), ui->menuBar);
    // The menus take the form's own actions, so enabling, disabling or renaming an action shows
    // wherever it is used.
    fileMenu->addAction(ui->actionConnect);
    fileMenu->addAction(ui->actionDisconnect);
    fileMenu->addAction(ui->actionStart);
    fileMenu->addAction(ui->actionStop);
    fileMenu->addSeparator();
    fileMenu->addAction(ui->actionImport);
    fileMenu->addAction(ui->actionExport);
    fileMenu->addSeparator();
    fileMenu->addAction(ui->actionClose);
    QMenu *helpMenu = new QMenu(tr("&Help"), ui->menuBar);
    helpMenu->addAction(ui->actionManual);
    ui->menuBar->addMenu(fileMenu);
    ui->menuBar->addMenu(helpMenu);

    measureIcon = Icons::fromFile(QStringLiteral(":/image/measure.png"));
    buildItemTree();

    ui->tabWidget->setTabText(0, tr("Table"));
    ui->tabWidget->setTabText(1, tr("Histogram"));
    ui->tabWidget->setTabText(2, tr("Chart"));
    ui->tabWidget->setTabIcon(0, Icons::fromFile(QStringLiteral(":/image/table.png")));
    ui->tabWidget->setTabIcon(1, Icons::fromFile(QStringLiteral(":/image/item.png")));
    ui->tabWidget->setTabIcon(2, Icons::fromFile(QStringLiteral(":/image/chart.png")));

    // Both places are filled in one call, so a percent sign in a translation is not taken for a
    // place marker. Untranslated, the title reads Thickness(μm).
    const QString micrometreTitle = QStringLiteral("%1(%2)").arg(tr("Thickness"), tr("\u03bcm"));
    ui->chart->setLeftMargin(70);
    ui->chart->setBottomMargin(50);
    ui->chart->setYAxisTitle(micrometreTitle);
    ui->chart->setXAxisTitle(tr("Time"));

    histogram->setMargins(QMargins(100, 20, 20, 50));
    histogram->setYAxisTitle(micrometreTitle);
    histogram->setXAxisTitle(tr("Rate"));

    ui->listWidget->hide();
    // The panel's texts change with every frame of live readings; their sizes seldom do.
    SteadyGridLayout::replace(ui->gridLayout_6);
    DisplayPanel::reserveRoom(ui->lcd, ui->widget_2);

    // The empty widget takes all the free room in the tool bar and so pushes actionClose to its
    // far end.
    QWidget *spacer = new QWidget(ui->mainToolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->mainToolBar->insertWidget(ui->actionClose, spacer);
}

void Widget::initSelf()
{
    setWindowTitle(QStringLiteral("%1 v%2 ").arg(QStringLiteral("T3861"), QStringLiteral("1.02")));
    resize(1000, 600);
    const QRect desktop = QApplication::desktop()->rect();
    // The size is set first, as the centring reads it: on a desktop of 1920 × 1080 the window's
    // corner goes to (460, 240).
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    setWindowIcon(Icons::fromFile(QStringLiteral(":/image/KESTRA2.ico")));
}

void Widget::initConnec()
{
    if (dmm) {
        // The plugin is known only as a QObject, so its signals are connected by their text. A
        // signature that differs from the plugin's fails at run time with a warning, not when
        // compiling.
        QObject *gauge = dmm->object();
        connect(gauge, SIGNAL(opened()), this, SLOT(slotDmmOpened()));
        connect(gauge, SIGNAL(closed()), this, SLOT(slotDmmClosed()));
        connect(gauge, SIGNAL(message(QString)), this, SLOT(slotMessage(QString)));
        connect(
            gauge, SIGNAL(display(const DmmData *)), this, SLOT(slotDmmDisplay(const DmmData *)));
        connect(gauge, SIGNAL(displayStore(const DmmData *)), this,
            SLOT(slotDisplayStore(const DmmData *)));
        connect(gauge, SIGNAL(storeNum(int, int)), this, SLOT(slotStoreNum(int, int)));
    }
    if (serialDevice)
        connect(serialDevice->object(), SIGNAL(usbRefreshed()), this, SLOT(slotUSBRefreshed()));
    connectGaugeStatus();
    connect(itemModel, &TvItemModel::editDataChanged, this, &Widget::slotItemModeleditDataChanged);
    // The view gets a new selection model whenever it is given another model; this connection
    // would then have to be made again.
    connect(ui->tvItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &Widget::slotCurrentRowChanged);
    // Just these four share slotAction(). The actions that have a slot of their own by name are
    // connected in setupUi(), and adding them here would handle each click twice.
    for (QAction *action :
        {ui->actionConnect, ui->actionDisconnect, ui->actionOption, ui->actionClose})
        connect(action, &QAction::triggered, this, &Widget::slotAction);
}

void Widget::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // This runs for every show event, not only the first.
    restoreSettings();
}

void Widget::closeEvent(QCloseEvent *event)
{
    if (dmm)
        dmm->close();
    saveSettings();
    QMainWindow::closeEvent(event);
}

// Shows a menu for the message list or the item tree and then passes the event on, so the widget
// still receives it. The table is watched too but has no actions here, so no menu opens for it.
bool Widget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        const QPoint globalPos = static_cast<QContextMenuEvent *>(event)->globalPos();
        const QString name = watched->objectName();
        QList<QAction *> actions;
        if (name == QLatin1String("listWidget"))
            actions = {ui->actionClearMsg};
        else if (name == QLatin1String("tvItems"))
            actions = itemActions(ui->tvItems->currentIndex());
        if (!actions.isEmpty()) {
            QMenu *menu = new QMenu(this);
            // The menu deletes itself once closed and must not be touched after exec(). The
            // actions survive, as addActions() does not hand over ownership.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addActions(actions);
            menu->exec(globalPos);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Widget::slotAction()
{
    auto *action = qobject_cast<QAction *>(sender());
    // sender() is null when the slot is called directly rather than by a signal.
    if (!action)
        return;
    if (action == ui->actionConnect) {
        // Without a gauge interface (the program is about to quit) there is nothing to open.
        if (!dmm || !dmm->open(serialDevice))
            QMessageBox::critical(this, QString(), tr("Failed to open device."), QMessageBox::Ok);
    } else if (action == ui->actionDisconnect) {
        if (dmm)
            dmm->close();
    } else if (action == ui->actionOption) {
        OptionDialog *dialog = new OptionDialog(this);
        // exec() returns only when the dialog is closed, so it can be deleted right after.
        dialog->exec();
        delete dialog;
    } else if (action == ui->actionClose) {
        // This leads to closeEvent(), which closes the gauge and saves the settings.
        close();
    }
}
