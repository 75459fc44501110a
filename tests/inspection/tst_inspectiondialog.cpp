/*
 * Drives InspectionDialog the way a user would, setting widgets that are looked up by object name,
 * and compares the result with what settings() returns. setSettings() and settings() are the way
 * in and out, both in micrometres, while the spin boxes work in the unit picked by the
 * constructor's second argument. The standard is chosen through the combo box, whose index has to
 * equal the enum value. Validation is observed from outside, through the text of the problem label
 * and the state of the OK button.
 */
#include "inspection/inspectiondialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// Lets the settings travel through a QVariant, which addColumn() and QFETCH need for a data column
// of this type.
Q_DECLARE_METATYPE(InspectionSettings)

namespace {
// A missing widget ends the whole run through qFatal(), so callers dereference the result without
// a check. Renaming an object in the dialog therefore shows up here with its name.
template<typename T>
T *child(const QDialog &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// Looks the button box up by type instead of by name, so it relies on the dialog having one box
// with an OK button.
bool okEnabled(const QDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
}
} // namespace

// The settings dialog: what it shows is what it gives back, thicknesses in the item's unit,
// and settings that cannot be judged are refused with a reason.
class TestInspectionDialog : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void milItemEntersMil();
    void roughnessPresets();
    void refusesWhatCannotBeJudged_data();
    void refusesWhatCannotBeJudged();
    void imoProposesItsNdft();
};

void TestInspectionDialog::roundTrip_data()
{
    QTest::addColumn<InspectionSettings>("settings");

    InspectionSettings iso;
    iso.standard = InspectionSettings::Iso19840;
    iso.nominalUm = 125;
    iso.maximumUm = 375;
    // A fraction just past 100 shows whether the area field keeps its decimal: 100 coming back
    // would fail the comparison.
    iso.areaM2 = 100.1;
    iso.roughnessUm = 25;
    QTest::newRow("ISO 19840 with medium roughness") << iso;
    InspectionSettings sspc;
    sspc.standard = InspectionSettings::SspcPa2;
    sspc.minimumUm = 100;
    sspc.maximumUm = 150;
    sspc.sspcLevel = 2;
    sspc.readingsPerSpot = 4;
    sspc.spotsPerArea = 6;
    // 17.5 is none of the presets 0, 10, 25 and 40, so it can come back unchanged only by way of
    // the free value field.
    sspc.roughnessUm = 17.5;
    sspc.automaticClasses = true;
    QTest::newRow("SSPC-PA 2 with a roughness value") << sspc;
    // Default settings must also be accepted: choosing no inspection leaves OK enabled.
    QTest::newRow("none") << InspectionSettings();
}

void TestInspectionDialog::roundTrip()
{
    QFETCH(InspectionSettings, settings);
    InspectionDialog dialog(QStringLiteral("Measure1"), true);
    dialog.setSettings(settings);
    // Compares the whole struct, so a field that the dialog forgets to show or to read back fails
    // here.
    QCOMPARE(dialog.settings(), settings);
    QVERIFY(okEnabled(dialog));
}

void TestInspectionDialog::milItemEntersMil()
{
    InspectionDialog dialog(QStringLiteral("Measure1"), false);
    child<QComboBox>(dialog, "inspectionStandard")->setCurrentIndex(InspectionSettings::Iso19840);
    auto *nominal = child<QDoubleSpinBox>(dialog, "inspectionNominal");
    QCOMPARE(nominal->suffix(), QStringLiteral(" mil"));
    QCOMPARE(nominal->decimals(), 2);
    nominal->setValue(5);
    // 5 mil times 25.4 is 127 µm: the field holds mil, the settings hold micrometres.
    QCOMPARE(dialog.settings().nominalUm, 127.0);

    InspectionSettings limits;
    limits.standard = InspectionSettings::Limits;
    // The opposite direction: 101.6 µm divided by 25.4 must be shown as 4 mil.
    limits.minimumUm = 101.6;
    dialog.setSettings(limits);
    QCOMPARE(child<QDoubleSpinBox>(dialog, "inspectionMinimum")->value(), 4.0);
}

void TestInspectionDialog::roughnessPresets()
{
    InspectionDialog dialog(QStringLiteral("Measure1"), true);
    child<QComboBox>(dialog, "inspectionStandard")->setCurrentIndex(InspectionSettings::Iso19840);
    child<QDoubleSpinBox>(dialog, "inspectionNominal")->setValue(100);
    auto *roughness = child<QComboBox>(dialog, "inspectionRoughness");
    // In the order of the combo box entries, so index 2 gives 25 µm.
    const double presets[] = {0, 10, 25, 40};
    for (int i = 0; i < 4; ++i) {
        roughness->setCurrentIndex(i);
        QCOMPARE(dialog.settings().roughnessUm, presets[i]);
        // A preset fixes the roughness, so the value field stays locked until the free entry is
        // chosen.
        QVERIFY(!child<QDoubleSpinBox>(dialog, "inspectionRoughnessValue")->isEnabled());
    }
    // The entry after the four presets unlocks the value field, and settings() then takes the
    // number from there.
    roughness->setCurrentIndex(4);
    auto *value = child<QDoubleSpinBox>(dialog, "inspectionRoughnessValue");
    QVERIFY(value->isEnabled());
    value->setValue(32.5);
    QCOMPARE(dialog.settings().roughnessUm, 32.5);
}

void TestInspectionDialog::refusesWhatCannotBeJudged_data()
{
    // The number is the combo box index: 1 for limits, 2 for ISO 19840, 3 for SSPC-PA 2. A
    // thickness of 0 means not entered, which is why a maximum of 100 with a minimum of 0 is
    // accepted.
    QTest::addColumn<int>("standard");
    QTest::addColumn<double>("nominal");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("problem");

    QTest::newRow("limits without any")
        << 1 << 0.0 << 0.0 << 0.0 << "Enter a minimum, a maximum or both.";
    QTest::newRow("limits upside down")
        << 1 << 0.0 << 150.0 << 100.0 << "The maximum is below the minimum.";
    QTest::newRow("limits maximum only") << 1 << 0.0 << 0.0 << 100.0 << "";
    QTest::newRow("ISO without NDFT") << 2 << 0.0 << 0.0 << 0.0 << "Enter the NDFT.";
    QTest::newRow("ISO maximum below NDFT")
        << 2 << 100.0 << 0.0 << 90.0 << "The maximum is below the NDFT.";
    QTest::newRow("SSPC without maximum")
        << 3 << 0.0 << 100.0 << 0.0 << "Enter the minimum and the maximum thickness.";
    QTest::newRow("SSPC fine") << 3 << 0.0 << 100.0 << 150.0 << "";
}

void TestInspectionDialog::refusesWhatCannotBeJudged()
{
    QFETCH(int, standard);
    QFETCH(double, nominal);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, problem);

    InspectionDialog dialog(QStringLiteral("Measure1"), true);
    // The standard goes first, because choosing one can fill in an NDFT of its own, as the IMO
    // test shows, and the row's values must have the last word.
    child<QComboBox>(dialog, "inspectionStandard")->setCurrentIndex(standard);
    child<QDoubleSpinBox>(dialog, "inspectionNominal")->setValue(nominal);
    child<QDoubleSpinBox>(dialog, "inspectionMinimum")->setValue(minimum);
    child<QDoubleSpinBox>(dialog, "inspectionMaximum")->setValue(maximum);
    QCOMPARE(child<QLabel>(dialog, "inspectionProblem")->text(), problem);
    // OK and the message go together: the button is enabled exactly when there is no problem text.
    QCOMPARE(okEnabled(dialog), problem.isEmpty());
}

void TestInspectionDialog::imoProposesItsNdft()
{
    InspectionDialog dialog(QStringLiteral("Measure1"), true);
    child<QComboBox>(dialog, "inspectionStandard")->setCurrentIndex(InspectionSettings::ImoPspc);
    // Nothing was typed: choosing the standard alone fills in 320 µm, and that is enough for OK.
    QCOMPARE(dialog.settings().nominalUm, 320.0);
    QVERIFY(okEnabled(dialog));
}

// The dialog needs a widget application, which QTEST_MAIN creates.
QTEST_MAIN(TestInspectionDialog)
#include "tst_inspectiondialog.moc"
