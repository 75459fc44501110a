#ifndef ROWLIST_H
#define ROWLIST_H

#include "export/rowsink.h"

#include <QList>

// Keeps every row handed over, for those that look at the whole table.
class RowList final : public RowSink
{
public:
    explicit RowList(QList<QVariantList> *rows)
        : m_rows(rows)
    { }

    void takeRow(const QVariantList &cells) override { m_rows->append(cells); }

    // `read` with a sink that keeps every row it hands over in `rows`, which is empty when it
    // fails.
    template<typename Read>
    static bool collect(QList<QVariantList> *rows, Read read)
    {
        rows->clear();
        RowList list(rows);
        if (read(&list))
            return true;
        rows->clear();
        return false;
    }

private:
    QList<QVariantList> *m_rows;
};

#endif // ROWLIST_H
