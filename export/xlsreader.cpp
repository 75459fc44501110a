#include "export/xlsreader.h"

#include "export/exceldate.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <freexl.h>
#include <memory>

namespace {
struct FreeXlCloser
{
    void operator()(const void *handle) const { freexl_close(handle); }
};
using FreeXlHandle = std::unique_ptr<const void, FreeXlCloser>;

bool isEmpty(const void *handle, int row, int column)
{
    FreeXL_CellValue value;
    return freexl_get_cell_value(handle, unsigned(row), ushort(column), &value) != FREEXL_OK
        || value.type == FREEXL_CELL_NULL;
}

// FreeXL gives date-times as "YYYY-MM-DD HH:MM:SS", dates as "YYYY-MM-DD", times as "HH:MM:SS".
QVariant dateTime(const char *text, unsigned char type)
{
    QString full = QString::fromLatin1(text);
    if (type == FREEXL_CELL_DATE)
        full += QLatin1String(" 00:00:00");
    else if (type == FREEXL_CELL_TIME)
        full.prepend(QLatin1String("1899-12-30 "));
    QDate date;
    int seconds;
    if (!ExcelDate::parse(full, &date, &seconds))
        return QString::fromLatin1(text);
    return QDateTime(date, QTime(0, 0)).addSecs(seconds);
}

QVariant cellValue(const void *handle, int row, int column)
{
    FreeXL_CellValue value;
    if (freexl_get_cell_value(handle, unsigned(row), ushort(column), &value) != FREEXL_OK)
        return QVariant();
    switch (value.type) {
    case FREEXL_CELL_INT:
        return double(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return value.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(value.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return dateTime(value.value.text_value, value.type);
    default:
        return QVariant();
    }
}
} // namespace

bool XlsReader::readFirstSheet(const QString &fileName, QList<QVariantList> *rows)
{
    rows->clear();
    const void *opened = nullptr;
    const int result = freexl_open(QFile::encodeName(fileName).constData(), &opened);
    const FreeXlHandle handle(opened);
    // FreeXL can report success and still give no handle.
    if (result != FREEXL_OK || !handle)
        return false;
    unsigned sheets = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(handle.get(), 0) != FREEXL_OK)
        return false;
    // The dimensions are the sheet's last row and column + 1; its first row and column may be
    // missing or wrong, so the used range is found from the cells themselves.
    unsigned rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(handle.get(), &rowCount, &columnCount) != FREEXL_OK)
        return false;
    int top = -1;
    int bottom = -1;
    int left = int(columnCount);
    int right = -1;
    for (int row = 0; row < int(rowCount); ++row) {
        for (int column = 0; column < int(columnCount); ++column) {
            if (isEmpty(handle.get(), row, column))
                continue;
            if (top < 0)
                top = row;
            bottom = row;
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    if (top < 0)
        return true;
    rows->reserve(bottom - top + 1);
    for (int row = top; row <= bottom; ++row) {
        QVariantList values;
        values.reserve(right - left + 1);
        for (int column = left; column <= right; ++column)
            values.append(cellValue(handle.get(), row, column));
        rows->append(values);
    }
    return true;
}
