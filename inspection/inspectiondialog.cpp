/*
 * A form that edits one item's InspectionSettings. Values are held in micrometres outside and
 * shown in micrometres or mil, with toUm and fromUm converting at the border. setSettings fills
 * the fields and settings() reads them back. Choosing a standard enables the fields it uses, and
 * check() then decides whether OK can be pressed; edits to the thickness and area boxes run
 * check() again.
 */
#include "inspection/inspectiondialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Roughness correction presets in micrometres; the last entry takes a value of its own.
const double roughnessPresets[] = {0.0, 10.0, 25.0, 40.0};
// Both the number of presets and the index of the combo box's last entry, so the table and that
// list must keep the same length and order.
const int ownValue = 4;
} // namespace

// m_micrometre has to be set before the first thicknessBox call, which reads it for range,
// decimals and suffix. The widgets start without a parent and get one when the layouts are
// installed on the dialog.
InspectionDialog::InspectionDialog(const QString &itemName, bool micrometre, QWidget *parent)
    : QDialog(parent)
    , m_micrometre(micrometre)
    , m_standard(new QComboBox)
    , m_nominal(thicknessBox("inspectionNominal"))
    , m_minimum(thicknessBox("inspectionMinimum"))
    , m_maximum(thicknessBox("inspectionMaximum"))
    , m_area(new QDoubleSpinBox)
    , m_roughness(new QComboBox)
    , m_roughnessValue(thicknessBox("inspectionRoughnessValue"))
    , m_level(new QSpinBox)
    , m_perSpot(new QSpinBox)
    , m_perArea(new QSpinBox)
    , m_automaticClasses(new QCheckBox(tr("Automatic histogram classes around the limits")))
    , m_problem(new QLabel)
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
{
    setWindowTitle(tr("Inspection of %1").arg(itemName));
    m_standard->setObjectName(QStringLiteral("inspectionStandard"));
    // Entries are added in enum order, so that an entry's index is its Standard value; setSettings
    // and settings() convert between the two without a table.
    for (int s = InspectionSettings::None; s <= InspectionSettings::ImoPspc; ++s)
        m_standard->addItem(InspectionSettings::standardName(InspectionSettings::Standard(s)));
    m_area->setObjectName(QStringLiteral("inspectionArea"));
    m_area->setRange(0.0, 1000000.0);
    m_area->setDecimals(1);
    m_area->setSuffix(tr(" m\u00b2"));
    m_roughness->setObjectName(QStringLiteral("inspectionRoughness"));
    // Same order as roughnessPresets, with the free value last.
    m_roughness->addItems({tr("None"), tr("Fine (10 \u03bcm)"), tr("Medium (25 \u03bcm)"),
        tr("Coarse (40 \u03bcm)"), tr("Value")});
    m_level->setObjectName(QStringLiteral("inspectionLevel"));
    m_level->setRange(1, 5);
    m_perSpot->setObjectName(QStringLiteral("inspectionReadingsPerSpot"));
    m_perSpot->setRange(1, 100);
    m_perArea->setObjectName(QStringLiteral("inspectionSpotsPerArea"));
    m_perArea->setRange(1, 100);
    m_automaticClasses->setObjectName(QStringLiteral("inspectionAutomaticClasses"));
    m_problem->setObjectName(QStringLiteral("inspectionProblem"));
    m_problem->setStyleSheet(QStringLiteral("color: #d03030"));
    m_problem->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(tr("Standard:"), m_standard);
    form->addRow(tr("NDFT:"), m_nominal);
    form->addRow(tr("Minimum:"), m_minimum);
    form->addRow(tr("Maximum (0: none):"), m_maximum);
    form->addRow(tr("Surface area:"), m_area);
    form->addRow(tr("Roughness correction:"), m_roughness);
    form->addRow(QString(), m_roughnessValue);
    form->addRow(tr("SSPC-PA 2 restriction level:"), m_level);
    form->addRow(tr("Readings per spot:"), m_perSpot);
    form->addRow(tr("Spots per area:"), m_perArea);
    form->addRow(QString(), m_automaticClasses);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_standard, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &InspectionDialog::standardChosen);
    connect(m_roughness, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &InspectionDialog::roughnessChosen);
    for (QDoubleSpinBox *box : {m_nominal, m_minimum, m_maximum, m_area, m_roughnessValue})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &InspectionDialog::check);
    // Runs after the connections and puts the enabled states and the message in step with the
    // default settings.
    setSettings(InspectionSettings());
}

QDoubleSpinBox *InspectionDialog::thicknessBox(const char *name) const
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(m_micrometre ? 1 : 2);
    // 400 mil is 10160 μm, so both units reach about the same thickness.
    box->setRange(0.0, m_micrometre ? 10000.0 : 400.0);
    box->setSuffix(m_micrometre ? QStringLiteral(" \u03bcm") : QStringLiteral(" mil"));
    return box;
}

double InspectionDialog::toUm(const QDoubleSpinBox *box) const
{
    // At 25.4 μm to a mil, 2 mil becomes 50.8 μm.
    return m_micrometre ? box->value() : box->value() * InspectionSettings::micrometresPerMil();
}

double InspectionDialog::fromUm(double um) const
{
    return m_micrometre ? um : um / InspectionSettings::micrometresPerMil();
}

void InspectionDialog::setSettings(const InspectionSettings &settings)
{
    // May run standardChosen at once, which can fill in an NDFT; the next line overwrites that
    // with the given one.
    m_standard->setCurrentIndex(settings.standard);
    m_nominal->setValue(fromUm(settings.nominalUm));
    m_minimum->setValue(fromUm(settings.minimumUm));
    m_maximum->setValue(fromUm(settings.maximumUm));
    m_area->setValue(settings.areaM2);
    // Stays at the free value unless a preset matches: 25 μm selects index 2, 30 μm leaves 4.
    // Adding 1.0 to both sides is needed because qFuzzyCompare does not work when one value is 0.
    int preset = ownValue;
    for (int i = 0; i < ownValue; ++i) {
        if (qFuzzyCompare(1.0 + roughnessPresets[i], 1.0 + settings.roughnessUm))
            preset = i;
    }
    m_roughness->setCurrentIndex(preset);
    // Filled for a preset too, so that switching to the free value starts from the same thickness.
    m_roughnessValue->setValue(fromUm(settings.roughnessUm));
    m_level->setValue(settings.sspcLevel);
    m_perSpot->setValue(settings.readingsPerSpot);
    m_perArea->setValue(settings.spotsPerArea);
    m_automaticClasses->setChecked(settings.automaticClasses);
    // Called directly because setCurrentIndex emits nothing when the index stays the same. With
    // ImoPspc and an NDFT of 0, this is also where the 320 μm is filled in.
    standardChosen();
    roughnessChosen();
}

// Disabled fields are read as well, so figures the chosen standard does not use are still carried
// along.
InspectionSettings InspectionDialog::settings() const
{
    InspectionSettings s;
    s.standard = InspectionSettings::Standard(m_standard->currentIndex());
    s.nominalUm = toUm(m_nominal);
    s.minimumUm = toUm(m_minimum);
    s.maximumUm = toUm(m_maximum);
    s.areaM2 = m_area->value();
    const int preset = m_roughness->currentIndex();
    // A preset comes from the table, not from the box, whose rounding would alter it: 10 μm shows
    // as 0.39 mil, which converts back to 9.906 μm.
    s.roughnessUm = preset < ownValue ? roughnessPresets[preset] : toUm(m_roughnessValue);
    s.sspcLevel = m_level->value();
    s.readingsPerSpot = m_perSpot->value();
    s.spotsPerArea = m_perArea->value();
    s.automaticClasses = m_automaticClasses->isChecked();
    return s;
}

void InspectionDialog::standardChosen()
{
    const auto standard = InspectionSettings::Standard(m_standard->currentIndex());
    const bool nominal
        = standard == InspectionSettings::Iso19840 || standard == InspectionSettings::ImoPspc;
    const bool range
        = standard == InspectionSettings::Limits || standard == InspectionSettings::SspcPa2;
    const bool sspc = standard == InspectionSettings::SspcPa2;
    // Only an NDFT of 0 is replaced, so a figure already entered survives the change of standard.
    // In mil the box shows 12.60.
    if (standard == InspectionSettings::ImoPspc && m_nominal->value() == 0.0)
        m_nominal->setValue(fromUm(320.0));
    m_nominal->setEnabled(nominal);
    m_minimum->setEnabled(range);
    m_maximum->setEnabled(standard != InspectionSettings::None);
    m_area->setEnabled(
        standard != InspectionSettings::None && standard != InspectionSettings::Limits);
    m_roughness->setEnabled(standard != InspectionSettings::None);
    m_level->setEnabled(sspc);
    m_perSpot->setEnabled(sspc);
    m_perArea->setEnabled(sspc);
    m_automaticClasses->setEnabled(standard != InspectionSettings::None);
    // Must follow the setEnabled call on m_roughness, whose enabled state it reads.
    roughnessChosen();
    check();
}

void InspectionDialog::roughnessChosen()
{
    m_roughnessValue->setEnabled(
        m_roughness->isEnabled() && m_roughness->currentIndex() == ownValue);
}

// Looks only at the limits the chosen standard uses and reports the first problem found. Equal
// limits pass: a minimum and maximum of 80 are accepted, a maximum of 60 under that minimum is
// not.
void InspectionDialog::check()
{
    const InspectionSettings s = settings();
    QString problem;
    switch (s.standard) {
    case InspectionSettings::Limits:
        if (!s.hasMinimum() && !s.hasMaximum())
            problem = tr("Enter a minimum, a maximum or both.");
        else if (s.hasMaximum() && s.maximumUm < s.minimumUm)
            problem = tr("The maximum is below the minimum.");
        break;
    case InspectionSettings::Iso19840:
    case InspectionSettings::ImoPspc:
        if (s.nominalUm <= 0.0)
            problem = tr("Enter the NDFT.");
        else if (s.hasMaximum() && s.maximumUm < s.nominalUm)
            problem = tr("The maximum is below the NDFT.");
        break;
    case InspectionSettings::SspcPa2:
        // Unlike plain limits, where one side is enough, both are required here.
        if (!s.hasMinimum() || !s.hasMaximum())
            problem = tr("Enter the minimum and the maximum thickness.");
        else if (s.maximumUm < s.minimumUm)
            problem = tr("The maximum is below the minimum.");
        break;
    case InspectionSettings::None:
        break;
    }
    m_problem->setText(problem);
    // Hidden when empty, so that the label takes no room in the layout.
    m_problem->setVisible(!problem.isEmpty());
    // The accepted signal goes straight to QDialog::accept, so this button state is what keeps a
    // faulty form from being confirmed. settings() itself does not check.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}
