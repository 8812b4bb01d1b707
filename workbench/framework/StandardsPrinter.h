// Lays out the limits of standards in the host report, as tables in the report mark-up.
//
// The translation table names what is printed: for each of its entries (limit key, caption, value
// format) one table, if any of the standards sets a limit for that key:
//     column specification  the seven columns of the plug-in's tables for the report's width
//     header                "|{\i\b <caption>}|{\i\b High limit}|{\i\b Low limit}|{\i\b Unit};"
//     rows, one per entry of that key that sets a high or a low limit, standards in the given
//     order, lines separated by a line feed:
//                           "|      <AlphaName>|<high>|<low>|<unit>;"
// A limit that is not set leaves its cell empty. Values take the entry's value format: "0" a whole
// number, "0.0", "0.00" ... that many decimals (halves away from zero, as the plug-in's pattern
// "0"); any other format gives the invariant number form. The column captions are the report's
// translations of the host's own texts "30104::High limit", "30105::Low limit" and "30103::Unit"
// (section "Velmo", as in its limit editor), whichever plug-in asks. Before each table the report
// gets the settings the plug-in's tables get (5 with 7, 16 with 0, 20 with 1).
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/framework/Standard.h"

#include <string>
#include <string_view>
#include <vector>

namespace workbench {

class StandardsPrinter {
public:
    struct Entry {
        std::u16string key;
        std::u16string caption;
        std::u16string format;
    };

    // The translation table that a variant carries: a one-dimensional array of texts taken three
    // at a time, or a two-dimensional array of rows of three (also by reference). An empty or
    // omitted variant is an empty table. Throws HResultError: DISP_E_TYPEMISMATCH for a variant
    // that holds no array, E_INVALIDARG for an array that is not made of triples.
    static std::vector<Entry> readTable(const VARIANT* table);
    static std::u16string formatValue(float value, std::u16string_view format);
    // The rows of one entry; "" when no standard sets a limit for its key.
    static std::u16string rows(const std::vector<ComPtr<Standard>>& standards, const Entry& entry);

    explicit StandardsPrinter(IReport* report) : m_report(report) {}

    // Throws HResultError when the report fails.
    void print(const std::vector<ComPtr<Standard>>& standards, const std::vector<Entry>& table);

private:
    std::u16string header(const Entry& entry);
    std::u16string columns();
    std::u16string translate(std::u16string_view key);

    ComPtr<IReport> m_report;
};

} // namespace workbench
