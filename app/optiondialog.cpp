/*
 * Builds a dialog with one name field above two buttons. Both buttons lead to the same slot, which
 * tells them apart by their sender. It then closes the dialog as accepted or rejected, which is
 * the result the caller sees.
 */
#include "app/optiondialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OptionDialog::OptionDialog(QWidget *parent)
    : QDialog(parent)
    , nameEdit(new QLineEdit(QStringLiteral("Defaule Name"), this))
    , okButton(new QPushButton(tr("Ok"), this))
    , cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Options"));
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    // The inner layouts are made without a parent; addLayout() and setLayout() hand them over, so
    // the dialog deletes them in the end.
    auto *form = new QFormLayout;
    form->addRow(tr("Defaule name"), nameEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout;
    layout->addLayout(form);
    layout->addLayout(buttons);
    setLayout(layout);

    connect(okButton, &QPushButton::clicked, this, &OptionDialog::slotBtnClicked);
    connect(cancelButton, &QPushButton::clicked, this, &OptionDialog::slotBtnClicked);
}

void OptionDialog::slotBtnClicked()
{
    // sender() is set only while a signal is being delivered: called directly, this slot would get
    // null and reject.
    if (sender() == okButton)
        accept();
    else
        reject();
}
