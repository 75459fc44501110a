#include "export/xlsxtablewriter.h"

#include "export/exceldate.h"
#include "export/readingtable.h"
#include "export/safesave.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>
#include <xlsxwriter.h>

namespace {
// libxlsxwriter writes to a path of its own: the workbook goes to a scratch folder first and is
// then copied into place through the safe save path.
class Book
{
public:
    Book(const QByteArray &path, const QByteArray &scratch)
        : m_scratch(scratch)
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_scratch.data();
        options.use_zip64 = LXW_TRUE;
        m_book = workbook_new_opt(path.constData(), &options);
    }
    ~Book()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Book(const Book &) = delete;
    Book &operator=(const Book &) = delete;

    lxw_workbook *get() const { return m_book; }
    bool close()
    {
        lxw_workbook *book = std::exchange(m_book, nullptr);
        return book && workbook_close(book) == LXW_NO_ERROR;
    }

private:
    QByteArray m_scratch;
    lxw_workbook *m_book = nullptr;
};

lxw_format *numberFormat(lxw_workbook *book, const char *format)
{
    lxw_format *result = workbook_add_format(book);
    if (result)
        format_set_num_format(result, format);
    return result;
}

double serialOf(const QDateTime &time)
{
    if (!time.isValid())
        return -1;
    const QTime clock = time.time();
    const double serial = ExcelDate::serial(time.date(), clock.msecsSinceStartOfDay() / 1000);
    return serial < 0 ? serial : serial + clock.msec() / 86400000.0;
}

bool writeText(lxw_worksheet *sheet, int row, int column, const QString &text)
{
    if (text.isEmpty())
        return true;
    return worksheet_write_string(sheet, row, column, text.toUtf8().constData(), nullptr)
        == LXW_NO_ERROR;
}

bool writeReadings(lxw_workbook *book, const ReadingTable &table)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *timeFormat = numberFormat(book, "yyyy-MM-dd hh:mm:ss");
    lxw_format *valueFormat = numberFormat(book, table.decimals == 1 ? "0.0" : "0.00");
    if (!sheet || !timeFormat || !valueFormat)
        return false;

    // In constant-memory mode rows go out in order and column widths before the first row.
    int basisWidth = 5;
    for (const ReadingRow &row : table.rows)
        basisWidth = std::max(basisWidth, int(row.basis.size()));
    const double widths[] = {std::max(4.0, QString::number(table.rows.size()).size() + 1.0), 20.0,
        10.0, std::max(5.0, table.unit.size() + 1.0), basisWidth + 1.0};
    for (int column = 0; column < 5; ++column) {
        if (worksheet_set_column(sheet, column, column, widths[column], nullptr) != LXW_NO_ERROR)
            return false;
    }

    const QStringList headers = ReadingTable::headers();
    for (int column = 0; column < headers.size(); ++column) {
        if (!writeText(sheet, 0, column, headers.at(column)))
            return false;
    }
    const QByteArray unit = table.unit.toUtf8();
    QString lastBasis;
    QByteArray basis;
    for (int index = 0; index < table.rows.size(); ++index) {
        const ReadingRow &reading = table.rows.at(index);
        const int row = index + 1;
        lxw_error error = worksheet_write_number(sheet, row, 0, row, nullptr);
        const double serial = serialOf(reading.time);
        if (!error && serial >= 0)
            error = worksheet_write_number(sheet, row, 1, serial, timeFormat);
        if (!error) {
            error = reading.overRange
                ? worksheet_write_string(sheet, row, 2,
                    ReadingTable::overRangeText(reading.overRange).toLatin1().constData(), nullptr)
                : worksheet_write_number(sheet, row, 2, reading.value, valueFormat);
        }
        if (!error && !unit.isEmpty())
            error = worksheet_write_string(sheet, row, 3, unit.constData(), nullptr);
        if (reading.basis != lastBasis) {
            lastBasis = reading.basis;
            basis = lastBasis.toUtf8();
        }
        if (!error && !basis.isEmpty())
            error = worksheet_write_string(sheet, row, 4, basis.constData(), nullptr);
        if (error)
            return false;
    }
    return true;
}

bool writeSummary(lxw_workbook *book, const ReadingTable &table)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Summary");
    if (!sheet)
        return false;
    // Labels, then the values or an inspection's criteria (the longest about 56 characters),
    // figures, limits and notes.
    const double widths[] = {14, 58, 14, 14, 30};
    for (int column = 0; column < 5; ++column) {
        if (worksheet_set_column(sheet, column, column, widths[column], nullptr) != LXW_NO_ERROR)
            return false;
    }
    for (int row = 0; row < table.summary.size(); ++row) {
        const QVariantList &cells = table.summary.at(row);
        for (int column = 0; column < cells.size(); ++column) {
            const QVariant &cell = cells.at(column);
            const bool isNumber = cell.type() == QVariant::Double || cell.type() == QVariant::Int;
            if (!(isNumber ? worksheet_write_number(sheet, row, column, cell.toDouble(), nullptr)
                            == LXW_NO_ERROR
                           : writeText(sheet, row, column, cell.toString())))
                return false;
        }
    }
    return true;
}
} // namespace

bool XlsxTableWriter::write(const ReadingTable &table, const QString &fileName)
{
    if (table.rows.size() > MaxReadings)
        return false;
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString bookPath = scratch.filePath(QStringLiteral("book.xlsx"));
    Book book(QFile::encodeName(bookPath), QFile::encodeName(scratch.path()));
    if (!book.get() || !writeReadings(book.get(), table) || !writeSummary(book.get(), table)
        || !book.close())
        return false;
    return SafeSave::copyFile(bookPath, fileName);
}
