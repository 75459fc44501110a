#ifndef DLGEXPORT_H
#define DLGEXPORT_H

#include <QDialog>
#include <QString>

class FileChoice;

namespace Ui {
class dlgExport;
}

// Picks one export of the active item: 0 workbook, 1 histogram picture, 2 chart picture,
// 3 PDF report with an optional scene picture.
class dlgExport : public QDialog
{
    Q_OBJECT
public:
    explicit dlgExport(QWidget *parent = nullptr);
    ~dlgExport() override;

    int exportType() const { return m_exportType; }
    QString scenePicture() const { return m_scenePicture; }
    void setScenePicture(const QString &fileName);
    // The window's file dialogs, so that the scene picture's chooser starts where they do; the
    // dialog has its own until then.
    void setFileChoice(FileChoice *fileChoice);

public slots:
    void on_rbTable_toggled(bool checked);
    void on_rbHistogram_toggled(bool checked);
    void on_rbChart_toggled(bool checked);
    void on_rbPdf_toggled(bool checked);
    void on_btnScenePic_clicked();

private:
    Ui::dlgExport *ui;
    int m_exportType = 0;
    QString m_scenePicture;
    FileChoice *m_fileChoice;
};

#endif // DLGEXPORT_H
