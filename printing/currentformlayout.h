#pragma once
// The payment order on today's form 0401060: the layout banks accept now, with the КПП of both
// sides, the payer's status, the budget row and the two bank lines at the top. One table of
// elements in millimetres from the sheet's corner.
#include <span>

#include "printing/orderlayout.h"

namespace dorv {

// Millimetres to layout units.
constexpr double mmToUnits(double mm) { return mm * kUnitsPerInch / 25.4; }

std::span<const LayoutElement> currentFormElements();

class CurrentFormLayout : public PageLayout {
public:
    CurrentFormLayout(const TextMeasurer& measure, const LongDateMask* longDate) : elements_(measure, longDate) {}

    PageDisplayList page(const DorvenkiRecord& order, const DataFileRecord& payee, const PayerDetails& payer) const override;

private:
    ElementLayout elements_;
};

} // namespace dorv
