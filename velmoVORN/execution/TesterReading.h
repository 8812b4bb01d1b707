// The reading of a "gres" reply as a test takes it: a finite number written out in full with its
// unit, or, marked over range, what the tester showed (a number, or a text such as "OL" above its
// range). Anything else is no reading, and says why in the words of the test's cause.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class TesterReading {
public:
    // From the reply's reading text, its flag text ("O" over range, else empty) and its unit;
    // missing is the text the session gives a reply item that the tester left out.
    static TesterReading fromReply(std::u16string_view reading, std::u16string_view flag, std::u16string_view unit,
                                   std::u16string_view missing);

    // Whether there is a reading to record; when not, problem() says why.
    bool isReading() const noexcept { return m_problem.empty(); }
    const std::u16string& problem() const noexcept { return m_problem; }

    // The number read; none for an over-range reading that showed no number.
    std::optional<double> value() const noexcept { return m_value; }
    const std::u16string& unit() const noexcept { return m_unit; }
    bool overRange() const noexcept { return m_overRange; }

private:
    TesterReading() = default;

    std::optional<double> m_value;
    std::u16string m_unit;
    bool m_overRange = false;
    std::u16string m_problem;
};
