/*
 * Declares a dialog that is filled through setSettings and read through settings(), both in
 * micrometres whatever unit it shows. The private methods keep enabled fields, message and OK
 * button in step with the input.
 */
#ifndef INSPECTIONDIALOG_H
#define INSPECTIONDIALOG_H

#include "inspection/inspectionsettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// The inspection settings of one item, thicknesses in the item's unit.
class InspectionDialog final : public QDialog
{
    Q_OBJECT
public:
    InspectionDialog(const QString &itemName, bool micrometre, QWidget *parent = nullptr);

    void setSettings(const InspectionSettings &settings);
    InspectionSettings settings() const;

private:
    void standardChosen();
    void roughnessChosen();
    void check();
    QDoubleSpinBox *thicknessBox(const char *name) const;
    double toUm(const QDoubleSpinBox *box) const;
    double fromUm(double um) const;

    // Keep this ahead of the boxes: members are initialised in the order declared, and
    // thicknessBox reads it while they are being created.
    bool m_micrometre;
    QComboBox *m_standard;
    QDoubleSpinBox *m_nominal;
    QDoubleSpinBox *m_minimum;
    QDoubleSpinBox *m_maximum;
    QDoubleSpinBox *m_area;
    QComboBox *m_roughness;
    QDoubleSpinBox *m_roughnessValue;
    QSpinBox *m_level;
    QSpinBox *m_perSpot;
    QSpinBox *m_perArea;
    QCheckBox *m_automaticClasses;
    QLabel *m_problem;
    QDialogButtonBox *m_buttons;
};

#endif // INSPECTIONDIALOG_H
