#ifndef OPTIONDIALOG_H
#define OPTIONDIALOG_H

#include <QDialog>

class QLineEdit;
class QPushButton;

// The options dialog. It keeps nothing: neither button changes a setting.
class OptionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionDialog(QWidget *parent = nullptr);

private slots:
    void slotBtnClicked();

private:
    QLineEdit *nameEdit;
    QPushButton *okButton;
    QPushButton *cancelButton;
};

#endif // OPTIONDIALOG_H
