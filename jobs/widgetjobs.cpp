// The main window's side of jobs: the Job menu, the job in the status bar, opening a job and
// the offer to reopen the job of a run that did not end properly.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"
#include "jobs/job.h"
#include "jobs/jobfile.h"
#include "jobs/recentjobs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

// Builds the menu and the status label first and starts the job last: slotJobStateChanged() writes
// to jobStatus, so the label must exist before startNew() can cause a change of state.
void Widget::initJob()
{
    job = new Job(this);
    connect(job, &Job::stateChanged, this, &Widget::slotJobStateChanged);
    // Queued, because the slot opens a message box with an event loop of its own; that must not
    // run in the middle of the write that failed.
    connect(job, &Job::writeFailed, this, &Widget::slotJobWriteFailed, Qt::QueuedConnection);

    QMenu *jobMenu = new QMenu(tr("&Job"), ui->menuBar);
    jobMenu->setObjectName(QStringLiteral("menuJob"));
    const auto addAction = [this, jobMenu](const QString &text, const char *name, auto slot) {
        QAction *action = jobMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addAction(tr("New Job"), "actionJobNew", &Widget::slotJobNew);
    addAction(tr("Open Job..."), "actionJobOpen", &Widget::slotJobOpen);
    addAction(tr("Save Job As..."), "actionJobSaveAs", &Widget::slotJobSaveAs);
    recentJobsMenu = jobMenu->addMenu(tr("Recent Jobs"));
    recentJobsMenu->setObjectName(QStringLiteral("menuRecentJobs"));
    recentJobsMenu->setToolTipsVisible(true);
    // Filled each time it is about to show, so it follows the list on disk.
    connect(recentJobsMenu, &QMenu::aboutToShow, this, &Widget::slotRecentJobsAboutToShow);
    jobMenu->addSeparator();
    addAction(tr("Show Job Folder"), "actionJobShowFolder", &Widget::slotJobShowFolder);
    // New menus stand between File and Help, which is the last.
    const QList<QAction *> menus = ui->menuBar->actions();
    // With nullptr as the action to stand before, insertMenu() appends.
    ui->menuBar->insertMenu(menus.isEmpty() ? nullptr : menus.last(), jobMenu);

    jobStatus = new QLabel(this);
    jobStatus->setObjectName(QStringLiteral("jobStatus"));
    statusBar()->addPermanentWidget(jobStatus);

    job->startNew(itemModel, Job::newJobPath());
    // The question waits until the event loop runs, so it does not block the window while it is
    // being set up.
    QTimer::singleShot(0, this, &Widget::slotOfferUnfinishedJob);
}

void Widget::slotJobStateChanged()
{
    const int count = job->readingCount();
    QString text = count == 1 ? tr("%1: 1 reading").arg(job->name())
                              : tr("%1: %2 readings").arg(job->name()).arg(count);
    if (job->isFailing())
        text += tr(" (not saved)");
    jobStatus->setText(text);
    // While writing fails, the reason takes the place of the path.
    jobStatus->setToolTip(
        job->isFailing() ? job->errorString() : QDir::toNativeSeparators(job->path()));
}

void Widget::slotJobWriteFailed(const QString &message)
{
    QMessageBox::warning(this, QString(),
        message + QLatin1Char('\n')
            + tr("Measuring goes on; the readings are kept in memory until the job can be written"
                 " again."),
        QMessageBox::Ok);
}

// Takes over the items: 0 is Store Data, 1 is Live Data and the rest go below Live Data, so at
// least two are needed. activeRow counts in the same list and must be below its size; -1 stands
// for no active item.
void Widget::replaceItems(const QList<ItemData *> &items, int activeRow)
{
    // Measuring stops and the model lets go of its item before the old items are deleted;
    // otherwise they would be left with pointers to freed memory.
    stopMeasuring();
    dataModel->clear();
    histogram->clear();
    ui->chart->clear();
    activeItem = nullptr;
    dataModel->setItem(nullptr);

    QStandardItem *store = itemModel->item(0);
    // The nodes hold their ItemData as a plain pointer in ItemRole, so removing the rows would not
    // free it. It has to be deleted while the nodes can still be asked for it.
    for (int child = 0; child < liveGroup->rowCount(); ++child)
        delete itemAt(liveGroup->child(child)->index());
    liveGroup->removeRows(0, liveGroup->rowCount());
    // The two top nodes stay and only get new data, which keeps liveGroup valid.
    delete itemAt(store->index());
    delete itemAt(liveGroup->index());
    store->setData(QVariant::fromValue(items.at(0)), ItemRole);
    liveGroup->setData(QVariant::fromValue(items.at(1)), ItemRole);
    for (int row = 2; row < items.size(); ++row) {
        auto *node = new QStandardItem(measureIcon, items.at(row)->name());
        node->setData(QVariant::fromValue(items.at(row)), ItemRole);
        liveGroup->appendRow(node);
    }
    ui->tvItems->expandAll();

    // "Live Data" is never active: the first item takes its place, as at start-up.
    QModelIndex active = store->index();
    // The children start at item 2: activeRow 3 picks child 1. With 1 or -1 the first child is
    // taken, or Store Data when there is none.
    if (activeRow >= 2)
        active = liveGroup->child(activeRow - 2)->index();
    else if (activeRow != 0 && liveGroup->rowCount() > 0)
        active = liveGroup->child(0)->index();
    itemSetToActive(active);
    ui->tvItems->setCurrentIndex(active);
    // Called directly because setCurrentIndex() signals no change when the index is already
    // current, as can happen with the Store Data node that is kept.
    slotCurrentRowChanged(active, QModelIndex());
}

// Returns true when the job at the path is the one shown afterwards, including when it was open
// already.
bool Widget::openJob(const QString &path)
{
    // The path alone is not enough: a job can have a path before it is on disk.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(job->path()).absoluteFilePath()
        && job->isOnDisk())
        return true;
    QList<ItemData *> items;
    int activeRow = -1;
    // On failure the tree keeps the items it has.
    if (!job->open(path, &items, &activeRow)) {
        QMessageBox::critical(this, QString(), job->errorString(), QMessageBox::Ok);
        return false;
    }
    // The tree is exchanged first; the other way round, follow() would get the model while it
    // still held the items about to be deleted.
    replaceItems(items, activeRow);
    job->follow(itemModel);
    return true;
}

void Widget::slotJobNew()
{
    // The old job is finished while its items still exist, and the new one starts only once the
    // tree holds the new items. Row 2 makes Measure1 the active item.
    job->finish();
    replaceItems({new ItemData(tr("Store Data"), ItemData::StoreData),
                     new ItemData(tr("Live Data"), ItemData::LiveData),
                     new ItemData(QStringLiteral("Measure%1").arg(1), ItemData::MeasureData)},
        2);
    job->startNew(itemModel, Job::newJobPath());
}

void Widget::slotJobOpen()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open Job"), Job::folder(), tr("Jobs (*.%1)").arg(JobFile::fileSuffix()));
    if (!path.isEmpty())
        openJob(path);
}

void Widget::slotJobSaveAs()
{
    const QString suffix = JobFile::fileSuffix();
    QString path = QFileDialog::getSaveFileName(this, tr("Save Job As"),
        QDir(Job::folder()).filePath(QFileInfo(job->path()).fileName()),
        tr("Jobs (*.%1)").arg(suffix));
    if (path.isEmpty())
        return;
    // A name typed as "run.b" has the suffix "b", so the job suffix is added behind it and the
    // typed name stays whole.
    if (QFileInfo(path).suffix() != suffix)
        path += QLatin1Char('.') + suffix;
    if (!job->saveAs(path))
        QMessageBox::critical(this, QString(), job->errorString(), QMessageBox::Ok);
}

void Widget::slotRecentJobsAboutToShow()
{
    // Also deletes the actions made the last time the menu was shown.
    recentJobsMenu->clear();
    for (const QString &path : RecentJobs::paths()) {
        // A job whose file is gone is only left out of the menu; its entry stays in the stored
        // list.
        if (!QFileInfo::exists(path))
            continue;
        QAction *action = recentJobsMenu->addAction(QFileInfo(path).fileName());
        action->setToolTip(QDir::toNativeSeparators(path));
        // The path is captured by value, since the loop variable is gone when the action is
        // triggered.
        connect(action, &QAction::triggered, this, [this, path]() { openJob(path); });
    }
    if (recentJobsMenu->isEmpty())
        recentJobsMenu->addAction(tr("No recent jobs"))->setEnabled(false);
}

void Widget::slotJobShowFolder()
{
    const QString folder = job->isOnDisk() ? QFileInfo(job->path()).absolutePath() : Job::folder();
    // The folder may not exist before a first job has been written.
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Runs when initJob() has already started a new job: Yes replaces that one through openJob(), No
// simply leaves it in use.
void Widget::slotOfferUnfinishedJob()
{
    int readings = 0;
    const QString path = Job::unfinishedJob(&readings);
    if (path.isEmpty())
        return;
    const QString question = tr("The program did not close properly last time. Reopen the"
                                " measurements of that job (%1 readings)?")
                                 .arg(readings);
    if (QMessageBox::question(
            this, QString(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes)
        openJob(path);
}
