// The main window's workbook export and import.
#include "app/widget.h"
#include "ui_widget.h"

#include "device/dmmdata.h"
#include "export/importrows.h"
#include "export/tablesheet.h"
#include "export/workbook.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

void Widget::exportExcel()
{
    const QString fileName = QFileDialog::getSaveFileName(this,
        tr("Export the datas to a excel file."), QString(), QStringLiteral("Excel File(*.xls)"));
    if (fileName.isEmpty())
        return;
    if (!Workbook::isAvailable()) {
        QMessageBox::information(this, QString(),
            tr("The datas is exported failed, your computer may not have installed excel."));
        return;
    }

    Workbook book;
    const bool saved = TableSheet::fill(book.firstSheet(), *dataModel)
        && book.saveAs(QDir::toNativeSeparators(fileName));
    QMessageBox::information(this, QString(),
        saved ? tr("The datas is exported successfully.") : tr("The datas is exported failed."));
}

void Widget::importExcel()
{
    const QString fileName = QFileDialog::getOpenFileName(this,
        tr("Import the datas from a excel file."), QString(), QStringLiteral("Excel File(*.xls)"));
    if (fileName.isEmpty())
        return;
    if (!Workbook::isAvailable()) {
        QMessageBox::information(this, QString(),
            tr("The datas is imported failed, your computer may not have installed excel."));
        return;
    }

    ui->tvItems->setEnabled(false);
    Workbook book;
    if (!book.open(fileName)) {
        ui->tvItems->setEnabled(true);
        QMessageBox::information(this, QString(), tr("The datas is imported failed."));
        return;
    }
    // Converted before the item is made, so that a sheet without a reading leaves no empty item.
    QString problem;
    const QList<DmmData *> readings = ImportRows::toReadings(book.usedRangeValues(), &problem);
    ui->tvItems->setEnabled(true);
    if (readings.isEmpty()) {
        if (problem.isEmpty())
            problem = tr("The sheet holds no reading.");
        QMessageBox::information(
            this, QString(), tr("The datas is imported failed.") + QLatin1Char('\n') + problem);
        return;
    }

    newItem(ImportRows::itemName(*itemModel), ItemData::ImportData);
    for (DmmData *reading : readings)
        activeItem->appendReading(reading, false);
    activeItem->setUnit(readings.last()->unit());
    activeItem->updateStatistics();
    refreshItemViews();
    QMessageBox::information(this, QString(),
        problem.isEmpty() ? tr("The datas is imported successfully.")
                          : tr("The datas is imported failed.") + QLatin1Char('\n') + problem);
}
