#ifndef INSPECTIONPANEL_H
#define INSPECTIONPANEL_H

#include <QList>
#include <QWidget>

class ItemInspection;
class QAbstractItemView;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// The "Inspection" view of the active item: its settings in one line, the verdict in words,
// one line per criterion with its mark, figure and limit, the statistics, and the excluded
// readings with the commands to exclude and include them.
class InspectionPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit InspectionPanel(ItemInspection *inspection, QWidget *parent = nullptr);

    // Asks for a reason and excludes the readings (rows of the item, from 0) that are not
    // excluded yet.
    void excludeReadings(const QList<int> &rows);
    // The Delete key on `table` (rows = readings of the item) excludes its selected rows.
    void watchTable(QAbstractItemView *table);
    // Brings the panel up to date if it missed changes while hidden (its tab became current).
    void catchUp();

signals:
    // The user asked for the settings dialog of the item.
    void settingsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void refreshExclusions();
    void excludeNumbered();
    void includeSelected();

    ItemInspection *m_inspection;
    QLabel *m_summary;
    QLabel *m_verdict;
    QPushButton *m_settings;
    QTreeWidget *m_criteria;
    QTreeWidget *m_statistics;
    QTreeWidget *m_excluded;
    QSpinBox *m_number;
    QPushButton *m_exclude;
    QPushButton *m_include;
    QAbstractItemView *m_table = nullptr;
    int m_shownVerdict = -1;
    bool m_stale = false;
};

#endif // INSPECTIONPANEL_H
