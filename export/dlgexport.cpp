/*
 * Records which of four exports the user picks, and an optional scene picture. setupUi() connects
 * the on_ slots by their names. Each radio button's slot stores its number only when the button
 * turns on, as the one turning off signals too.
 */
#include "export/dlgexport.h"
#include "ui_dlgexport.h"

#include "export/filechoice.h"

dlgExport::dlgExport(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::dlgExport)
    , m_fileChoice(new FileChoice(this))
{
    ui->setupUi(this);
    ui->rbTable->setChecked(true);
    ui->wgtScene->hide();
}

dlgExport::~dlgExport()
{
    delete ui;
}

void dlgExport::setScenePicture(const QString &fileName)
{
    m_scenePicture = fileName;
    ui->edtSceneName->setText(fileName);
}

// The dialog's first chooser stays its child and is deleted with it; one passed in is not owned
// here.
void dlgExport::setFileChoice(FileChoice *fileChoice)
{
    m_fileChoice = fileChoice;
}

void dlgExport::on_rbTable_toggled(bool checked)
{
    if (checked)
        m_exportType = 0;
}

void dlgExport::on_rbHistogram_toggled(bool checked)
{
    if (checked)
        m_exportType = 1;
}

void dlgExport::on_rbChart_toggled(bool checked)
{
    if (checked)
        m_exportType = 2;
}

void dlgExport::on_rbPdf_toggled(bool checked)
{
    if (checked)
        m_exportType = 3;
    ui->wgtScene->setVisible(checked);
}

void dlgExport::on_btnScenePic_clicked()
{
    setScenePicture(m_fileChoice->openFileName(this, tr("Please select a scene picture."),
        QStringLiteral("Images(*.png *.xpm *.jpg *.jpeg)")));
}
