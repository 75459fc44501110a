#include "export/xlsreader.h"

#include "export/exceldate.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <freexl.h>
#include <memory>
#include <string>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
// The used range as FreeXL reads it, packed into bytes so that it can cross a pipe: the row and
// column counts, then per cell FreeXL's type and its value (a double, or a length and text).
using Dump = std::string;

template<typename T>
void pack(Dump &dump, T value)
{
    dump.append(reinterpret_cast<const char *>(&value), sizeof value);
}

struct FreeXlCloser
{
    void operator()(const void *handle) const { freexl_close(handle); }
};
using FreeXlHandle = std::unique_ptr<const void, FreeXlCloser>;

bool cellAt(const void *handle, int row, int column, FreeXL_CellValue *value)
{
    return freexl_get_cell_value(handle, unsigned(row), ushort(column), value) == FREEXL_OK;
}

bool isEmpty(const void *handle, int row, int column)
{
    FreeXL_CellValue value;
    return !cellAt(handle, row, column, &value) || value.type == FREEXL_CELL_NULL;
}

void packCell(Dump &dump, const void *handle, int row, int column)
{
    FreeXL_CellValue value;
    if (!cellAt(handle, row, column, &value))
        value.type = FREEXL_CELL_NULL;
    pack(dump, value.type);
    switch (value.type) {
    case FREEXL_CELL_INT:
        pack(dump, double(value.value.int_value));
        break;
    case FREEXL_CELL_DOUBLE:
        pack(dump, value.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
        const auto length = quint32(std::strlen(value.value.text_value));
        pack(dump, length);
        dump.append(value.value.text_value, length);
        break;
    }
    default:
        break;
    }
}

// Reads the first sheet's used range with FreeXL. Plain C++ only: on Unix this runs in the
// forked child.
bool dumpFirstSheet(const char *path, Dump *dump)
{
    const void *opened = nullptr;
    const int result = freexl_open(path, &opened);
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
    const qint32 rows = top < 0 ? 0 : bottom - top + 1;
    const qint32 columns = top < 0 ? 0 : right - left + 1;
    pack(*dump, rows);
    pack(*dump, columns);
    for (int row = top; row < top + rows; ++row) {
        for (int column = left; column <= right; ++column)
            packCell(*dump, handle.get(), row, column);
    }
    return true;
}

#ifdef Q_OS_UNIX
bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Long enough for the largest sheet on a slow machine, short enough to end a hung reader.
const int ChildTimeoutMs = 120000;

bool dumpInChild(const QByteArray &path, Dump *dump)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return false;
    }
    if (child == 0) {
        // A crash in FreeXL ends the child quietly, whatever crash handler the parent has.
        for (const int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            ::signal(crash, SIG_DFL);
        ::close(pipeEnds[0]);
        Dump result;
        const bool read = dumpFirstSheet(path.constData(), &result)
            && writeAll(pipeEnds[1], result.data(), result.size());
        ::_exit(read ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    bool finished = false;
    pollfd readable = {pipeEnds[0], POLLIN, 0};
    char buffer[65536];
    for (;;) {
        const int ready = ::poll(&readable, 1, ChildTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            finished = got == 0;
            break;
        }
        dump->append(buffer, size_t(got));
    }
    ::close(pipeEnds[0]);
    if (!finished)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

// FreeXL gives date-times as "YYYY-MM-DD HH:MM:SS", dates as "YYYY-MM-DD", times as "HH:MM:SS".
QVariant dateTime(const QString &text, unsigned char type)
{
    QString full = text;
    if (type == FREEXL_CELL_DATE)
        full += QLatin1String(" 00:00:00");
    else if (type == FREEXL_CELL_TIME)
        full.prepend(QLatin1String("1899-12-30 "));
    QDate date;
    int seconds;
    if (!ExcelDate::parse(full, &date, &seconds))
        return text;
    // Built from its parts: QDateTime::addSecs on a local time costs ten times as much.
    return QDateTime(
        date.addDays(seconds / 86400), QTime::fromMSecsSinceStartOfDay(seconds % 86400 * 1000));
}

// Reads the dump back; false when it is cut short.
class DumpReader
{
public:
    explicit DumpReader(const Dump &dump)
        : m_at(dump.data())
        , m_end(dump.data() + dump.size())
    { }

    template<typename T>
    bool take(T *value)
    {
        if (m_end - m_at < qint64(sizeof(T)))
            return false;
        std::memcpy(value, m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }

    bool takeText(QString *text)
    {
        quint32 length = 0;
        if (!take(&length) || quint64(m_end - m_at) < length)
            return false;
        *text = QString::fromUtf8(m_at, int(length));
        m_at += length;
        return true;
    }

    bool takeCell(QVariant *cell)
    {
        unsigned char type = 0;
        if (!take(&type))
            return false;
        double number = 0.0;
        QString text;
        switch (type) {
        case FREEXL_CELL_INT:
        case FREEXL_CELL_DOUBLE:
            if (!take(&number))
                return false;
            *cell = number;
            return true;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            if (!takeText(&text))
                return false;
            *cell = text;
            return true;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (!takeText(&text))
                return false;
            *cell = dateTime(text, type);
            return true;
        default:
            *cell = QVariant();
            return true;
        }
    }

private:
    const char *m_at;
    const char *m_end;
};
} // namespace

bool XlsReader::readFirstSheet(const QString &fileName, QList<QVariantList> *rows)
{
    rows->clear();
    Dump dump;
#ifdef Q_OS_UNIX
    if (!dumpInChild(QFile::encodeName(fileName), &dump))
        return false;
#else
    if (!dumpFirstSheet(QFile::encodeName(fileName).constData(), &dump))
        return false;
#endif
    DumpReader reader(dump);
    qint32 rowCount = 0;
    qint32 columnCount = 0;
    if (!reader.take(&rowCount) || !reader.take(&columnCount) || rowCount < 0 || columnCount < 0)
        return false;
    rows->reserve(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        QVariantList values;
        values.reserve(columnCount);
        for (int column = 0; column < columnCount; ++column) {
            QVariant value;
            if (!reader.takeCell(&value)) {
                rows->clear();
                return false;
            }
            values.append(value);
        }
        rows->append(values);
    }
    return true;
}
