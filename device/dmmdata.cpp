#include "device/dmmdata.h"

DmmData::DmmData(QObject *parent)
    : QObject(parent)
{ }

DmmData::~DmmData() = default;
