// The unit of a reading or a limit as a quantity and a decimal prefix: "uA" is ampere times 1e-6,
// "MOhm" ohm times 1e6. Readings are judged in the unit of their limit; a reading in another
// prefix of the same quantity is converted by a power of ten, one of another quantity (or of a
// unit not known here) is not comparable at all.
//
// Known: the ampere "A", the volt "V" and the ohm ("Ohm" in any letter case, or the ohm sign),
// each bare or with the prefix u (also the micro signs), m, k or M. Prefixes keep their case:
// "mOhm" is a milliohm, "MOhm" a megohm.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class MeasurementUnit {
public:
    enum class Quantity { Current, Voltage, Resistance };

    // The unit of text (blanks around it allowed); nothing for a text that names no known unit.
    static std::optional<MeasurementUnit> parse(std::u16string_view text);

    // value, given in from, in the unit to: unchanged for the same text, scaled by a power of ten
    // for two prefixes of one quantity; nothing when the two are not comparable (another quantity,
    // or a unit that is not known).
    static std::optional<double> convert(double value, std::u16string_view from, std::u16string_view to);

    Quantity quantity() const noexcept { return m_quantity; }
    // The power of ten of the prefix: -6, -3, 0, 3 or 6.
    int exponent() const noexcept { return m_exponent; }

private:
    MeasurementUnit(Quantity quantity, int exponent) noexcept : m_quantity(quantity), m_exponent(exponent) {}

    Quantity m_quantity;
    int m_exponent;
};
