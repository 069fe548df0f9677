#pragma once
// The protocol's value types as columns of Qt Test data tables, declared once: a test bundle
// compiles several test files together, and a type may be declared only once there.
#include "protocol/dataset.h"

#include <QMetaType>

Q_DECLARE_METATYPE(proto::FieldType)
Q_DECLARE_METATYPE(proto::Value)
