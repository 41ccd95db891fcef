// Compares every script variable of the effect with the plainly written model's, bit for bit.
#pragma once

#include "effect/TRor2IzuEffect.h"
#include "tests/effect/ReferenceModel.h"

#include <string>

// The name of the first variable whose bits differ, or an empty text when all agree.
std::string firstDifference(const TRor2IzuEffect::Variables& mine, const reference::Model& model);

// The name of the first variable that holds a NaN or an infinity, or an empty text.
std::string firstNonFinite(const TRor2IzuEffect::Variables& vars);

// The same comparison of two doubles: equal bits, so that -0 and 0 or two NaNs are told apart.
bool sameBits(double a, double b);
