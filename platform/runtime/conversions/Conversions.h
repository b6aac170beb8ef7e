#pragma once

// The regional settings and every conversion function of the user-control runtime.
#include "platform/runtime/conversions/DateTime.h"
#include "platform/runtime/conversions/DecimalNumber.h"
#include "platform/runtime/conversions/Format.h"
#include "platform/runtime/conversions/Numbers.h"
#include "platform/runtime/conversions/RegionalSettings.h"
#include "platform/runtime/conversions/Text.h"
#include "platform/runtime/conversions/VariantCoercion.h"
