// The host's standards and limits, through the interfaces the plug-in calls: limits, judging a
// value by a standard, finding standards by their names, copies, stored form and printing.
#include "FrameworkFixture.h"

#include "workbench/framework/FrameworkXml.h"
#include "workbench/framework/Limit.h"
#include "workbench/framework/Standard.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/framework/StandardsPrinter.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/language/Language.h"
#include "workbench/services/language/LanguageCatalog.h"
#include "workbench/services/report/Report.h"
#include "workbench/services/report/ReportMarkup.h"
#include "workbench/services/xml/XmlDocument.h"

#include "platform/automation/ComObject.h"
#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostContract.h"

#include "simulator/Scenario.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace {

using workbench::Limit;
using workbench::Standard;
using workbench::StandardCollection;
using workbench::StandardsPrinter;

// The key is matched by its exact spelling: the evaluation cases below expect "no limit key" in
// lower case to find nothing to judge.
constexpr char16_t noLimitKey[] = u"NO LIMIT KEY";

// Standards of other implementations, which this host cannot store.
class ForeignStandard : public ComObject<ForeignStandard, IStandard> {
public:
    // Every method answers E_NOTIMPL, so a host that tried to copy or store this object through
    // its interface would get nothing from it.
    HRESULT STDMETHODCALLTYPE get_AlphaName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CompleteName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Limits(IEnumVARIANT**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddLimit(ILimit*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Evaluate(BSTR, FLOAT, VARIANT, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Initialize(BSTR, BSTR, LONG) override { return E_NOTIMPL; }

protected:
    ~ForeignStandard() override = default;
};

// The counterpart for AddLimit: it has the right interface but is not the host's own class, so the
// host has to refuse it.
class ForeignLimit : public ComObject<ForeignLimit, ILimit> {
public:
    HRESULT STDMETHODCALLTYPE get_Key(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Value(LONG, FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Present(LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Initialize(BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }

protected:
    ~ForeignLimit() override = default;
};

// Reads index 0 for the high and 1 for the low limit. The value starts at -1, so the check for 0
// on an unset limit proves that get_Value wrote its output and did not just return S_OK.
std::optional<float> limitOf(ILimit* limit, LONG index)
{
    VARIANT_BOOL present = VARIANT_FALSE;
    FLOAT value = -1.0f;
    EXPECT_EQ(limit->get_Present(index, &present), S_OK);
    EXPECT_EQ(limit->get_Value(index, &value), S_OK);
    if (present == VARIANT_FALSE) {
        EXPECT_EQ(value, 0.0f) << "an unset limit reads as 0";
        return std::nullopt;
    }
    return value;
}

std::u16string keyOf(ILimit* limit)
{
    Bstr key;
    EXPECT_EQ(limit->get_Key(key.put()), S_OK);
    return key.str();
}

// The translation table that the plug-in hands to the print: texts taken three at a time.
Variant translationTable(std::initializer_list<std::u16string_view> texts)
{
    // One dimension of strings, filled from index 0. The detached array passes to the variant,
    // which then owns it, so the local object no longer frees it.
    SafeArray array(VT_BSTR, static_cast<ULONG>(texts.size()));
    LONG index = 0;
    for (const std::u16string_view text : texts) EXPECT_EQ(array.put({index++}, Variant(text)), S_OK);
    return Variant::fromArray(array.detach());
}

class StandardCollectionTest : public FrameworkFixture {
protected:
    // The names of the failed standards, found the way the plug-in's limit data finds them: for
    // each selected standard, in enumeration order, the own standard of the same two names judges
    // the value; those that answer 2 are added to a new collection.
    static std::vector<std::u16string> failedStandards(IStandardCollection* own, IStandardCollection* selected,
                                                       float value)
    {
        // The result is a collection of its own, so neither the test's standards nor the selection
        // is changed by judging.
        const ComPtr<IStandardCollection> failed = newCollection();
        for (const ComPtr<IStandard>& wanted : standardsOf(selected)) {
            Bstr first;
            Bstr second;
            EXPECT_EQ(wanted->get_AlphaName(first.put()), S_OK);
            EXPECT_EQ(wanted->get_CompleteName(second.put()), S_OK);
            ComPtr<IStandard> match;
            // Index 0 asks for a search by the two names. A standard that is not there is no
            // error: the call still answers S_OK and match stays null.
            EXPECT_EQ(own->Find(0, first.get(), second.get(), match.put()), S_OK);
            // A null match must be tested first, as there is nothing to evaluate then. Status 0,
            // for no applicable limit, and status 1, for a pass, both keep the standard out of the
            // result.
            if (match && evaluate(match.get(), noLimitKey, value) == 2) {
                // The own standard is added, not the wanted one. The wanted object supplies names
                // and order only and may carry no limits at all.
                EXPECT_EQ(failed->Add(match.get()), S_OK);
            }
        }
        return alphaNames(failed.get());
    }
};

TEST_F(StandardCollectionTest, LimitInitialiseSetsOnlyWellFormedLimitsAndFailsWholeOtherwise)
{
    struct Case {
        const char16_t* high;
        const char16_t* low;
        HRESULT result;
        std::optional<float> wantHigh;
        std::optional<float> wantLow;
    };
    // Fills the expectations of the failing rows, which are not compared. As NaN equals nothing,
    // not even itself, comparing one by mistake would fail.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An empty text means no limit, but a single blank is a type mismatch. Numbers may lack the
    // leading zero or carry an exponent. 3.4028235E+38 still reads as the largest float, whereas
    // 3.40283E+38 lies beyond it and overflows; the words NaN and Infinity are refused as text,
    // not taken as numbers.
    const Case cases[] = {
        {u".3", u"", S_OK, 0.3f, std::nullopt},
        {u"", u"2", S_OK, std::nullopt, 2.0f},
        {u"253", u"207", S_OK, 253.0f, 207.0f},
        {u"0.3", u"-2.5E-05", S_OK, 0.3f, -2.5e-5f},
        {u"", u"", S_OK, std::nullopt, std::nullopt},
        {u"3.4028235E+38", u"-3.4028235E+38", S_OK, std::numeric_limits<float>::max(),
         -std::numeric_limits<float>::max()},
        {u"abc", u"", DISP_E_TYPEMISMATCH, nan, nan},
        {u"12.5V", u"", DISP_E_TYPEMISMATCH, nan, nan},
        {u"1", u" ", DISP_E_TYPEMISMATCH, nan, nan},
        {u"", u"1E+39", DISP_E_OVERFLOW, nan, nan},
        {u"-1E+300", u"", DISP_E_OVERFLOW, nan, nan},
        {u"3.40283E+38", u"", DISP_E_OVERFLOW, nan, nan},
        {u"NaN", u"", DISP_E_TYPEMISMATCH, nan, nan},
        {u"Infinity", u"", DISP_E_TYPEMISMATCH, nan, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.high) + " / " + automation::toUtf8(c.low));
        // Starts with a known key, a high limit of 1 and a low limit of 0. The 0 is a limit that
        // is set, so limitOf tells it apart from an absent one, and a failed call that cleared it
        // would be noticed.
        const ComPtr<ILimit> limit = newLimit(u"before", u"Ohm", u"1", u"0");
        EXPECT_EQ(limit->Initialize(Bstr(noLimitKey).get(), Bstr(u"MOhm").get(), Bstr(c.high).get(), Bstr(c.low).get()),
                  c.result);
        if (SUCCEEDED(c.result)) {
            EXPECT_EQ(keyOf(limit.get()), noLimitKey);
            EXPECT_EQ(query_class<Limit>(limit.get())->unit(), u"MOhm");
            EXPECT_EQ(limitOf(limit.get(), 0), c.wantHigh);
            EXPECT_EQ(limitOf(limit.get(), 1), c.wantLow);
        } else {
            // Both texts must be converted before anything is stored. In the row with "1" and a
            // blank, the high text is good and the low one is not, and still the key, the high
            // limit and the low limit keep their old content.
            EXPECT_EQ(keyOf(limit.get()), u"before") << "a failing initialise changes nothing";
            EXPECT_EQ(limitOf(limit.get(), 0), 1.0f);
            EXPECT_EQ(limitOf(limit.get(), 1), 0.0f);
        }
    }
}

TEST_F(StandardCollectionTest, LimitIndicesAreZeroForHighAndOneForLow)
{
    const ComPtr<ILimit> limit = newLimit(noLimitKey, u"V", u"253", u"");
    EXPECT_EQ(limitOf(limit.get(), 0), 253.0f);
    EXPECT_EQ(limitOf(limit.get(), 1), std::nullopt);
    // Indices on both sides of the valid pair are refused by both getters alike. A negative index
    // is a bad index too and does not wrap to a large one.
    for (const LONG index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        FLOAT value = 7.0f;
        VARIANT_BOOL present = VARIANT_TRUE;
        EXPECT_EQ(limit->get_Value(index, &value), DISP_E_BADINDEX);
        EXPECT_EQ(limit->get_Present(index, &present), DISP_E_BADINDEX);
    }
    EXPECT_EQ(limit->get_Value(0, nullptr), E_POINTER);
    EXPECT_EQ(limit->get_Present(0, nullptr), E_POINTER);
    EXPECT_EQ(limit->get_Key(nullptr), E_POINTER);
}

TEST_F(StandardCollectionTest, EvaluateJudgesTheLimitsOfTheKeyAtAndAroundTheBounds)
{
    // The keys cover a high limit alone, a range, a low limit alone, a limit with neither bound,
    // and two limits under one key that must both hold.
    const ComPtr<IStandard> standard =
        newStandard(u"EN 62353", u"Recurrent test",
                    {newLimit(noLimitKey, u"Ohm", u".3", u""), newLimit(u"RANGE", u"V", u"253", u"207"),
                     newLimit(u"LOW", u"MOhm", u"", u"2"), newLimit(u"EMPTY", u"mA", u"", u""),
                     newLimit(u"TWO", u"mA", u"500", u"10"), newLimit(u"TWO", u"mA", u"300", u"20")});
    struct Case {
        const char16_t* key;
        float value;
        LONG status;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Status 1 is a pass, 2 a failure and 0 means that nothing applied. Both bounds are inclusive:
    // 0.3 passes a high limit of .3 and the next larger float fails. NaN fails a range. Under TWO,
    // 301 is within 500 but above 300, and 15 is above 10 but below 20, so one failing limit fails
    // the whole.
    const Case cases[] = {
        {noLimitKey, 0.3f, 1},
        {noLimitKey, std::nextafter(0.3f, 1.0f), 2},
        {noLimitKey, -5.0f, 1},
        {noLimitKey, infinity, 2},
        {u"RANGE", 207.0f, 1},
        {u"RANGE", 253.0f, 1},
        {u"RANGE", std::nextafter(207.0f, 0.0f), 2},
        {u"RANGE", std::nextafter(253.0f, 1000.0f), 2},
        {u"RANGE", nan, 2},
        {u"LOW", 2.0f, 1},
        {u"LOW", 1.99f, 2},
        {u"LOW", 1e30f, 1},
        {u"EMPTY", 5.0f, 0},
        {u"TWO", 300.0f, 1},
        {u"TWO", 301.0f, 2},
        {u"TWO", 20.0f, 1},
        {u"TWO", 15.0f, 2},
        {u"no limit key", 0.1f, 0},
        {u"", 0.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.key) + " " + std::to_string(c.value));
        EXPECT_EQ(evaluate(standard.get(), c.key, c.value), c.status);
    }
    EXPECT_EQ(evaluate(newStandard(u"Empty", u"").get(), noLimitKey, 1.0f), 0) << "a standard without limits";
    // The missing variant is how automation passes an optional argument that was left out; here
    // only the null result pointer is the error.
    EXPECT_EQ(standard->Evaluate(Bstr(noLimitKey).get(), 0.1f, *Variant::missing().get(), nullptr), E_POINTER);
}

TEST_F(StandardCollectionTest, FailedStandardsAreTheOwnStandardsThatJudgeTheValueFailedInSelectionOrder)
{
    const std::u16string en = u"EN 62353";
    const std::u16string iec = u"IEC 60601-1";
    const std::u16string vde = u"VDE 0701-0702";
    // The first three have the same key but not the same bound, so a value between .2 and .3
    // separates them. The fourth has the key without a bound and can answer only 0.
    const ComPtr<IStandardCollection> own =
        newCollection({newStandard(en, u"Recurrent test", {newLimit(noLimitKey, u"Ohm", u".3", u"")}),
                       newStandard(iec, u"General requirements", {newLimit(noLimitKey, u"Ohm", u".2", u"")}),
                       newStandard(vde, u"Repaired appliances", {newLimit(noLimitKey, u"Ohm", u".3", u"")}),
                       newStandard(u"Unlimited", u"", {newLimit(noLimitKey, u"Ohm", u"", u"")})});
    // The run's choice: another object of each name, one standard the test lacks, one whose second
    // name differs, and the own standard without limits.
    const ComPtr<IStandardCollection> selected =
        newCollection({newStandard(vde, u"Repaired appliances"), newStandard(u"Other", u""),
                       newStandard(iec, u"General requirements"), newStandard(en, u"Periodic test"),
                       newStandard(u"Unlimited", u""), newStandard(en, u"Recurrent test")});
    struct Case {
        float value;
        std::vector<std::u16string> failed;
    };
    // At 0.25 only the bound of .2 is exceeded. At 0.31 all three are, and they come out as vde,
    // iec, en, the order of the selection, although the own collection holds them as en, iec, vde.
    // At exactly 0.2 and 0.3 the standard with that bound still passes.
    const Case cases[] = {
        {0.1f, {}},
        {0.2f, {}},
        {0.25f, {iec}},
        {0.3f, {iec}},
        {0.31f, {vde, iec, en}},
        {1000.0f, {vde, iec, en}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(failedStandards(own.get(), selected.get(), c.value), c.failed);
    }
}

TEST_F(StandardCollectionTest, FindTakesBothNamesExactlyOrAPositionFromOne)
{
    // Two standards share the first name and differ in the second, and one has no names, so that a
    // search for empty names has something to find.
    const ComPtr<IStandardCollection> collection = newCollection(
        {newStandard(u"A", u"first"), newStandard(u"B", u"second"), newStandard(u"A", u"third"), newStandard(u"", u"")});
    const std::vector<ComPtr<IStandard>> items = standardsOf(collection.get());
    ASSERT_EQ(items.size(), 4u);
    struct Case {
        LONG index;
        const char16_t* alphaName;
        const char16_t* completeName;
        int expected; // position in items, -1 for none
    };
    // Index 0 searches by name with upper and lower case distinct, and null names count as empty
    // ones. An index from 1 is a position and overrides the names: 1 with the names of B still
    // gives the first item. Position 5 of 4 finds nothing.
    const Case cases[] = {
        {0, u"A", u"first", 0}, {0, u"A", u"third", 2}, {0, u"B", u"second", 1}, {0, u"a", u"first", -1},
        {0, u"A", u"First", -1}, {0, u"A", u"", -1},    {0, u"", u"", 3},        {0, nullptr, nullptr, 3},
        {1, u"B", u"second", 0}, {3, u"", u"", 2},      {4, u"x", u"y", 3},      {5, u"A", u"first", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + (c.alphaName ? automation::toUtf8(c.alphaName) : "null"));
        // Starts with an unrelated object, so a result left over from before the call cannot pass
        // for the right answer.
        ComPtr<IStandard> found = newStandard(u"stale", u"");
        EXPECT_EQ(collection->Find(c.index, c.alphaName ? Bstr(c.alphaName).get() : nullptr,
                                   c.completeName ? Bstr(c.completeName).get() : nullptr, found.put()),
                  S_OK);
        // Compares object identity, not names: Find hands out the very object that the enumeration
        // gives.
        EXPECT_EQ(found.get(), c.expected < 0 ? nullptr : items[static_cast<std::size_t>(c.expected)].get());
    }
    ComPtr<IStandard> found;
    // A negative index is an invalid argument, unlike a position past the end, which answers S_OK
    // and no standard.
    EXPECT_EQ(collection->Find(-1, nullptr, nullptr, found.put()), E_INVALIDARG);
    EXPECT_EQ(collection->Find(0, nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(StandardCollectionTest, AddTakesOnlyThisHostsStandardsAndLimits)
{
    const ComPtr<IStandardCollection> collection = newCollection();
    // Null and foreign objects get different errors, and a refused one must leave the collection
    // empty.
    EXPECT_EQ(collection->Add(nullptr), E_POINTER);
    EXPECT_EQ(collection->Add(make<ForeignStandard>().get()), E_INVALIDARG);
    EXPECT_EQ(count(collection.get()), 0);

    const ComPtr<IStandard> standard = newStandard(u"EN 62353", u"");
    EXPECT_EQ(standard->AddLimit(nullptr), E_POINTER);
    EXPECT_EQ(standard->AddLimit(make<ForeignLimit>().get()), E_INVALIDARG);
    ComPtr<IEnumVARIANT> limits;
    EXPECT_EQ(standard->get_Limits(limits.put()), S_OK);
    EXPECT_FALSE(limits) << "a standard without limits answers no enumeration";

    // One standard may sit in several collections, and twice in one: a run's failed standards are
    // the test's own objects.
    EXPECT_EQ(collection->Add(standard.get()), S_OK);
    EXPECT_EQ(collection->Add(standard.get()), S_OK);
    const ComPtr<IStandardCollection> other = newCollection({standard});
    // Duplicates are neither merged nor rejected. The other collection then shows the same object,
    // so Add keeps a reference and makes no copy.
    EXPECT_EQ(count(collection.get()), 2);
    EXPECT_EQ(standardsOf(other.get()).at(0).get(), standard.get());
}

TEST_F(StandardCollectionTest, EnumerationsKeepTheOrderOfAddingAndAreSnapshots)
{
    // The limits carry the keys 1, 2 and 3 in the order given, so any sorting from the back or
    // reordering would show in the collected keys.
    const ComPtr<IStandard> standard = newStandard(
        u"S", u"", {newLimit(u"1", u"", u"1", u""), newLimit(u"2", u"", u"2", u""), newLimit(u"3", u"", u"3", u"")});
    std::vector<std::u16string> keys;
    for (const ComPtr<ILimit>& limit : limitsOf(standard.get())) keys.push_back(keyOf(limit.get()));
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"1", u"2", u"3"}));

    // B stands before A on purpose: an enumeration sorted by name would give A first and fail the
    // check below.
    const ComPtr<IStandardCollection> collection = newCollection({newStandard(u"B", u""), newStandard(u"A", u"")});
    ComPtr<IUnknown> before;
    ASSERT_EQ(collection->get__NewEnum(before.put()), S_OK);
    EXPECT_EQ(collection->Add(newStandard(u"C", u"").get()), S_OK);
    EXPECT_EQ(alphaNames(collection.get()), (std::vector<std::u16string>{u"B", u"A", u"C"}));
    // get__NewEnum answers a plain IUnknown, so the enumeration interface has to be asked for
    // before Next can be called.
    const ComPtr<IEnumVARIANT> snapshot = before.as<IEnumVARIANT>();
    ASSERT_TRUE(snapshot);
    // Next receives the address of the first item and fills consecutive VARIANTs from there, which
    // relies on Variant having exactly the size of a VARIANT.
    Variant items[3];
    ULONG fetched = 0;
    // Three are asked for and two are delivered. By the COM convention that is S_FALSE with the
    // number fetched, not an error.
    EXPECT_EQ(snapshot->Next(3, items[0].put(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u) << "an enumeration made before an Add does not see the new standard";
    EXPECT_EQ(count(collection.get()), 3);
}

TEST_F(StandardCollectionTest, CloneIsIndependentOfItsSourceBothWays)
{
    const ComPtr<IStandardCollection> source =
        newCollection({newStandard(u"EN 62353", u"Recurrent test", {newLimit(noLimitKey, u"Ohm", u".3", u"")})});
    ComPtr<IStandardCollection> copy;
    ASSERT_EQ(source->Clone(copy.put()), S_OK);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source.get());
    // Equal stored text shows that the copy has the same content, while the identity checks that
    // follow show that it shares neither its standards nor their limits with the source.
    EXPECT_EQ(savedText(copy.get()), savedText(source.get()));

    const ComPtr<IStandard> copied = standardsOf(copy.get()).at(0);
    const ComPtr<IStandard> original = standardsOf(source.get()).at(0);
    EXPECT_NE(copied.get(), original.get());
    EXPECT_NE(limitsOf(copied.get()).at(0).get(), limitsOf(original.get()).at(0).get());

    // Changes to the copy: its limit, its names, a new limit and a new standard.
    EXPECT_EQ(limitsOf(copied.get()).at(0)->Initialize(Bstr(noLimitKey).get(), Bstr(u"Ohm").get(), Bstr(u"1").get(),
                                                       Bstr(u"").get()),
              S_OK);
    // Initialize on a standard that is in use replaces its names. The limit added next still works
    // with the one already there, which the last checks of this test depend on.
    EXPECT_EQ(copied->Initialize(Bstr(u"renamed").get(), Bstr(u"").get(), 0), S_OK);
    EXPECT_EQ(copied->AddLimit(newLimit(noLimitKey, u"Ohm", u"", u".1").get()), S_OK);
    EXPECT_EQ(copy->Add(newStandard(u"IEC 60601-1", u"").get()), S_OK);
    EXPECT_EQ(count(source.get()), 1);
    EXPECT_EQ(alphaName(original.get()), u"EN 62353");
    EXPECT_EQ(limitsOf(original.get()).size(), 1u);
    // The copy's high limit has become 1, yet 0.5 still fails here, because the source has kept
    // its own limit of .3.
    EXPECT_EQ(evaluate(original.get(), noLimitKey, 0.5f), 2);

    // And a change to the source leaves the copy as it was.
    EXPECT_EQ(limitsOf(original.get()).at(0)->Initialize(Bstr(noLimitKey).get(), Bstr(u"Ohm").get(), Bstr(u"").get(),
                                                         Bstr(u"").get()),
              S_OK);
    // The copy now allows .1 to 1, so 0.5 passes and 0.05 fails by the added low limit. Had the
    // copy shared the source's limit, which has just lost its bounds, 0.5 would still pass; the
    // second value and the earlier object checks complete the proof.
    EXPECT_EQ(evaluate(copied.get(), noLimitKey, 0.5f), 1);
    EXPECT_EQ(evaluate(copied.get(), noLimitKey, 0.05f), 2);
}

TEST_F(StandardCollectionTest, UpdateReferencesKeepsTheOwnersIdentifierButNoReference)
{
    const ComPtr<IStandardCollection> collection = newCollection({newStandard(u"EN 62353", u"")});
    const ComPtr<StandardCollection> ours = query_class<StandardCollection>(collection.get());
    // Taken after the collection and its standard exist, so that only objects created inside the
    // block below, and kept beyond it, can change the count.
    const long liveBefore = ComObjectCounter::live();
    {
        // The block ends the test's own references to the element. Any reference the collection
        // had taken would keep the element alive and leave the live count too high.
        const ComPtr<ITestElementBase> base = create<ITestElementBase>(CLSID_TestElementBase);
        const Bstr plugInId(u"VORN(IN)");
        // Initialize takes the address of the string pointer, so the pointer needs a variable of
        // its own. The Bstr keeps ownership of the text throughout.
        BSTR plugInIdArgument = plugInId.get();
        ASSERT_EQ(base->Initialize(&plugInIdArgument, 610, 612), S_OK);
        const ComPtr<ITestElement> owner = base.as<ITestElement>();
        ASSERT_TRUE(owner);
        EXPECT_EQ(collection->UpdateReferences(owner.get()), S_OK);
        // Of the two numbers given to Initialize, 610 and 612, it is the second that the
        // collection records.
        EXPECT_EQ(ours->ownerId(), 612);
    }
    EXPECT_EQ(ComObjectCounter::live(), liveBefore) << "the owner is not kept alive by its standards";
    // The identifier is a plain copy and outlives the element. A later call with a null owner
    // clears it, so the answer becomes no value and not 0.
    EXPECT_EQ(ours->ownerId(), 612);
    EXPECT_EQ(collection->UpdateReferences(nullptr), S_OK);
    EXPECT_EQ(ours->ownerId(), std::nullopt);
}

TEST_F(StandardCollectionTest, SavesTheDocumentedStoredForm)
{
    // Together the limits cover all four combinations of bounds. An absent bound must leave out
    // its attribute, because an empty or zero one could be taken for something that was set.
    const ComPtr<IStandardCollection> collection = newCollection(
        {newStandard(u"EN 62353", u"Recurrent test",
                     {newLimit(noLimitKey, u"Ohm", u".3", u""), newLimit(noLimitKey, u"MOhm", u"", u"2"),
                      newLimit(noLimitKey, u"V", u"", u""), newLimit(u"RANGE", u"V", u"253", u"207")}),
         newStandard(u"Empty", u"")});
    // Standards and limits appear in the order of adding, and numbers are written without a
    // leading zero, as in ".3". A standard without limits closes itself but still writes its empty
    // second name.
    EXPECT_EQ(savedText(collection.get()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Standards>\n"
              "  <Standard AlphaName=\"EN 62353\" CompleteName=\"Recurrent test\" Flags=\"1\">\n"
              "    <Limit Key=\"NO LIMIT KEY\" Unit=\"Ohm\" High=\".3\" />\n"
              "    <Limit Key=\"NO LIMIT KEY\" Unit=\"MOhm\" Low=\"2\" />\n"
              "    <Limit Key=\"NO LIMIT KEY\" Unit=\"V\" />\n"
              "    <Limit Key=\"RANGE\" Unit=\"V\" High=\"253\" Low=\"207\" />\n"
              "  </Standard>\n"
              "  <Standard AlphaName=\"Empty\" CompleteName=\"\" Flags=\"1\" />\n"
              "</Standards>\n");
    ComPtr<IXmlElement> element;
    EXPECT_EQ(collection->Save(nullptr, element.put()), E_POINTER);
    EXPECT_EQ(collection->Save(newDocument().get(), nullptr), E_POINTER);
}

TEST_F(StandardCollectionTest, LoadAndSaveGiveTheSameBytesAgain)
{
    // Gathers what could be lost on the way through the file: markup characters and quotes,
    // letters outside ASCII, very small and very large numbers, two standards of the same names
    // and one without names.
    const ComPtr<IStandardCollection> collection = newCollection(
        {newStandard(u"EN 62353", u"Recurrent test & test after repair <R> \"quoted\"",
                     {newLimit(noLimitKey, u"µA", u"5000", u""), newLimit(noLimitKey, u"Ohm", u"0.1", u"-0.1"),
                      newLimit(noLimitKey, u"MOhm", u"", u"1E-05"), newLimit(u"Ключ", u"", u"3.4028234E+38", u"")}),
         newStandard(u"EN 62353", u"Recurrent test & test after repair <R> \"quoted\""), newStandard(u"", u"")});
    const std::string first = savedText(collection.get());

    const ComPtr<IStandardCollection> loaded = newCollection();
    ASSERT_EQ(loaded->Load(parse(first).get(), nullptr), S_OK);
    EXPECT_EQ(count(loaded.get()), 3);
    // The second save is compared with the first as text, so a changed number format, order or
    // escape would show even where the loaded values were equal.
    EXPECT_EQ(savedText(loaded.get()), first);
    const ComPtr<IStandard> standard = standardsOf(loaded.get()).at(0);
    // All three limits of this key apply, whatever their unit: 0.1 is within 5000, within -0.1 to
    // 0.1 and above 1E-05. The next larger float fails by the second limit alone, so the stored
    // bound came back without any rounding.
    EXPECT_EQ(evaluate(standard.get(), noLimitKey, 0.1f), 1);
    EXPECT_EQ(evaluate(standard.get(), noLimitKey, std::nextafter(0.1f, 1.0f)), 2);
    EXPECT_EQ(query_class<Limit>(limitsOf(standard.get()).at(0).get())->unit(), u"µA");

    // Load adds to what the collection holds.
    ASSERT_EQ(loaded->Load(parse(first).get(), nullptr), S_OK);
    EXPECT_EQ(count(loaded.get()), 6);
}

TEST_F(StandardCollectionTest, AForeignOrPartialElementLoadsWhatItCan)
{
    // Each oddity tests one rule: element names count exactly, so "standard" and "limit" in lower
    // case are skipped; unknown elements, attributes and stray text are passed over; an attribute
    // that is no number costs that one value and not its element.
    const ComPtr<IXmlElement> element = parse(R"(<ExpectedResult Owner="elsewhere">
  stray text
  <Remark>not a standard</Remark>
  <Standard AlphaName="EN 62353" Flags="many">
    <Limit Key="NO LIMIT KEY" Unit="Ohm" High="zero point three" Low="-1"/>
    <limit Key="lower case" High="1"/>
    <Note/>
    <Limit High="5" Extra="ignored"/>
  </Standard>
  <standard AlphaName="lower case"/>
  <Standard/>
</ExpectedResult>)");
    const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
    const ComPtr<IStandardCollection> collection = newCollection();
    ASSERT_EQ(collection->Load(element.get(), log->interface<ILog>()), S_OK);

    const ComPtr<StandardCollection> ours = query_class<StandardCollection>(collection.get());
    // The Standard with limits and the bare one remain. The remark and the lower-case element are
    // not counted, and the root's own name is not examined.
    ASSERT_EQ(ours->standards().size(), 2u);
    const Standard& first = *ours->standards()[0];
    EXPECT_EQ(first.alphaName(), u"EN 62353");
    EXPECT_EQ(first.completeName(), u"");
    // "many" is no number and falls back to 0, while the standard itself is kept.
    EXPECT_EQ(first.flags(), 0);
    ASSERT_EQ(first.limits().size(), 2u);
    EXPECT_EQ(first.limits()[0]->key(), noLimitKey);
    EXPECT_EQ(first.limits()[0]->unit(), u"Ohm");
    // The unreadable high limit is left unset and not read as 0, which would make positive
    // readings fail. The low limit of the same element loads all the same.
    EXPECT_EQ(first.limits()[0]->high(), std::nullopt);
    EXPECT_EQ(first.limits()[0]->low(), -1.0f);
    // A limit without a key or unit still loads, with an empty key, and its extra attribute is
    // ignored.
    EXPECT_EQ(first.limits()[1]->key(), u"");
    EXPECT_EQ(first.limits()[1]->high(), 5.0f);
    const Standard& second = *ours->standards()[1];
    EXPECT_EQ(second.alphaName(), u"");
    EXPECT_TRUE(second.limits().empty());

    ASSERT_EQ(log->messages().size(), 2u) << "the flags and the high limit that are no numbers";
    // The messages come in document order and quote the offending text, so a reader of the log can
    // find it in the file.
    EXPECT_NE(log->messages()[0].find(u"many"), std::u16string::npos);
    EXPECT_NE(log->messages()[1].find(u"zero point three"), std::u16string::npos);

    EXPECT_EQ(collection->Load(nullptr, nullptr), E_POINTER);
    // An element without children adds nothing and is no error. The log may be null here, unlike
    // the element.
    EXPECT_EQ(newCollection()->Load(parse("<Standards/>").get(), nullptr), S_OK);
}

TEST_F(StandardCollectionTest, ExampleStandardsLoadForEveryTestFamily)
{
    const ComPtr<IXmlDocument> document = newDocument();
    // The path is put together by the compiler from neighbouring string literals, so
    // VELMO_SOURCE_LANG_DIR has to be defined as a literal.
    ASSERT_EQ(query_class<workbench::XmlDocument>(document.get())
                  ->loadFile(QStringLiteral(VELMO_SOURCE_LANG_DIR "/../standards.xml")),
              S_OK);
    ComPtr<IXmlElement> root;
    ASSERT_EQ(document->get_DocumentElement(root.put()), S_OK);
    ASSERT_TRUE(root);

    struct Family {
        const char16_t* name;
        const char16_t* unit;
        float passes;
        float fails; // by every standard of the family
    };
    // One value that every standard of the family must pass and one that each must fail. For ISO
    // the passing value, 2, is the larger one, because there a reading can be too low; in the
    // other families the failing value is the larger.
    const Family families[] = {
        {u"MV", u"V", 230.0f, 260.0f},   {u"PE", u"mOhm", 200.0f, 310.0f},  {u"ISO", u"MOhm", 2.0f, 0.5f},
        {u"ELC", u"uA", 500.0f, 5100.0f}, {u"ENC", u"uA", 100.0f, 600.0f},  {u"PLC", u"uA", 100.0f, 5001.0f},
    };
    std::map<std::u16string, std::u16string> completeNames;
    std::size_t found = 0;
    for (const ComPtr<IXmlElement>& element : workbench::fwxml::childElements(root.get())) {
        const std::u16string family = workbench::fwxml::attribute(element.get(), u"Family").value_or(u"");
        SCOPED_TRACE(automation::toUtf8(family));
        const auto expected = std::find_if(std::begin(families), std::end(families),
                                           [&](const Family& f) { return family == f.name; });
        // Has to stop the test, since the entry is dereferenced below. An element of an unknown
        // family would otherwise read past the end of the list.
        ASSERT_NE(expected, std::end(families));
        ++found;

        const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
        const ComPtr<IStandardCollection> collection = newCollection();
        ASSERT_EQ(collection->Load(element.get(), log->interface<ILog>()), S_OK);
        // An empty log means that all numbers in the file were readable; a mistyped limit would
        // otherwise load silently as no limit.
        EXPECT_TRUE(log->messages().empty());
        EXPECT_GE(count(collection.get()), 2);
        for (const ComPtr<Standard>& standard : query_class<StandardCollection>(collection.get())->standards()) {
            SCOPED_TRACE(automation::toUtf8(standard->alphaName()));
            ASSERT_EQ(standard->limits().size(), 1u);
            EXPECT_EQ(standard->limits()[0]->key(), noLimitKey);
            EXPECT_EQ(standard->limits()[0]->unit(), expected->unit);
            EXPECT_EQ(standard->evaluate(noLimitKey, expected->passes), Standard::passed);
            EXPECT_EQ(standard->evaluate(noLimitKey, expected->fails), Standard::failed);
            // A standard has the same two names in every family, so a run's choice finds it in each.
            const auto [known, inserted] = completeNames.emplace(standard->alphaName(), standard->completeName());
            // emplace keeps an entry that already exists, so known is the name from the first
            // family that had this standard, and any different spelling in a later family fails
            // here.
            EXPECT_EQ(known->second, standard->completeName());
        }
        const std::string saved = savedText(collection.get());
        const ComPtr<IStandardCollection> again = newCollection();
        ASSERT_EQ(again->Load(parse(saved).get(), nullptr), S_OK);
        EXPECT_EQ(savedText(again.get()), saved);
    }
    // Each element passed the family check above, so the number of elements must equal the number
    // of families in the list.
    EXPECT_EQ(found, std::size(families));
    // Three distinct first names remain over all the families, which holds only if the families
    // use the same standards under the same names.
    EXPECT_EQ(completeNames.size(), 3u);
}

// The unit of every test of the template data, by test identifier (the default text of its unit
// key).
std::map<LONG, std::u16string> templateUnits(IXmlElement* element)
{
    // Walks the whole tree by recursion, so tests are found at any depth below the given element.
    std::map<LONG, std::u16string> units;
    for (const ComPtr<IXmlElement>& child : workbench::fwxml::childElements(element)) {
        const std::u16string name = workbench::fwxml::nameOf(child.get());
        if (name == u"TestElement") {
            const std::u16string idText = workbench::fwxml::attribute(child.get(), u"ID").value_or(u"");
            const auto id = static_cast<LONG>(automation::leadingNumber(idText));
            for (const ComPtr<IXmlElement>& part : workbench::fwxml::childElements(child.get())) {
                if (workbench::fwxml::nameOf(part.get()) != u"Unit") continue;
                const std::u16string key = workbench::fwxml::attribute(part.get(), u"LID").value_or(u"");
                // Takes what follows the first "::" of the key: a key that ends in "::mOhm" gives
                // "mOhm". The 2 skips the two colons.
                units[id] = key.substr(key.find(u"::") + 2);
            }
        }
        // Goes into every child, whatever its name, as groups may hold tests. merge does not
        // overwrite, so where an identifier occurs twice the unit found first stays.
        units.merge(templateUnits(child.get()));
    }
    return units;
}

// Whether id lies in a "TestIDs" list: identifiers and ranges "a-b", separated by blanks.
bool listsTest(const std::u16string& testIds, LONG id)
{
    // Runs of blanks make no empty pieces, and an empty list has no pieces at all, so it contains
    // no test.
    for (const QString& piece : QString::fromStdU16String(testIds).split(u' ', Qt::SkipEmptyParts)) {
        // A piece without a hyphen splits into one part that is both front and back. "610" thus
        // means 610 to 610, and "610-612" also takes in 611; both ends belong to the range.
        const QStringList bounds = piece.split(u'-');
        const LONG low = bounds.front().toInt();
        const LONG high = bounds.back().toInt();
        if (id >= low && id <= high) return true;
    }
    return false;
}

// A healthy tester's reading of a test as the test records it: the simulator's default reading
// (simulator/SCENARIO.md); one in "Ohm" is recorded in the test's unit times 1000, which must
// then be the milliohm; any other keeps the tester's unit, which must be the test's unit.
struct RecordedReading {
    double value;
    std::string unit;
};

RecordedReading recordedReading(LONG id, const std::u16string& templateUnit)
{
    const vornsim::Scenario::Reading sent = vornsim::Scenario::defaultReading(id);
    const double value = std::stod(sent.value);
    // A reading of 0.2 in "Ohm" becomes 200 in the test's unit. A wrong template unit is reported
    // here, but the reading is still returned, so the caller's other checks run as well.
    if (sent.unit == "Ohm") {
        EXPECT_EQ(automation::toUtf8(templateUnit), "mOhm") << "a reading in Ohm is recorded times 1000";
        return {value * 1000, automation::toUtf8(templateUnit)};
    }
    EXPECT_EQ(sent.unit, automation::toUtf8(templateUnit)) << "the tester sends the unit the template names";
    return {value, sent.unit};
}

// Every example test reads sensibly: results and reports show a reading as a whole number, so
// the tester's reading in the test's unit must be one (to 1%), and a healthy tester's reading
// passes every example standard of the test's family, whose limits are in the unit the test
// records.
TEST_F(StandardCollectionTest, ExampleTestsRecordHealthyReadingsAsWholeNumbersInTheUnitsOfTheirLimits)
{
    const ComPtr<IXmlDocument> templates = newDocument();
    ASSERT_EQ(query_class<workbench::XmlDocument>(templates.get())
                  ->loadFile(QStringLiteral(VELMO_SOURCE_LANG_DIR "/../template-data.xml")),
              S_OK);
    ComPtr<IXmlElement> templateRoot;
    ASSERT_EQ(templates->get_DocumentElement(templateRoot.put()), S_OK);
    const std::map<LONG, std::u16string> units = templateUnits(templateRoot.get());
    // Without this check an empty map would let the loops below run zero times and prove nothing.
    ASSERT_FALSE(units.empty());
    for (const auto& [id, unit] : units) {
        SCOPED_TRACE(id);
        const RecordedReading reading = recordedReading(id, unit);
        // The rounded value is what a user would see. A reading of 0.4 would show as 0 and fails
        // the first check; 1.4 would show as 1, which is off by 0.4 where 0.014 is allowed; 230.4
        // shows as 230 and passes.
        const double shown = std::round(reading.value);
        EXPECT_GE(shown, 1.0) << reading.value << " " << reading.unit;
        EXPECT_LE(std::abs(shown - reading.value), 0.01 * reading.value) << reading.value << " " << reading.unit;
        // Accepts visible ASCII characters without blanks. The bytes of a µ in UTF-8 fall outside
        // the range whether char is signed or not, so such a unit has to be spelled "uA".
        EXPECT_TRUE(std::all_of(reading.unit.begin(), reading.unit.end(), [](char c) { return c > ' ' && c < 0x7f; }))
            << "a unit the tester's ASCII line can carry: " << reading.unit;
    }

    const ComPtr<IXmlDocument> standards = newDocument();
    ASSERT_EQ(query_class<workbench::XmlDocument>(standards.get())
                  ->loadFile(QStringLiteral(VELMO_SOURCE_LANG_DIR "/../standards.xml")),
              S_OK);
    ComPtr<IXmlElement> root;
    ASSERT_EQ(standards->get_DocumentElement(root.put()), S_OK);
    for (const ComPtr<IXmlElement>& element : workbench::fwxml::childElements(root.get())) {
        const std::u16string family = workbench::fwxml::attribute(element.get(), u"Family").value_or(u"");
        const std::u16string testIds = workbench::fwxml::attribute(element.get(), u"TestIDs").value_or(u"");
        SCOPED_TRACE(automation::toUtf8(family));
        const ComPtr<IStandardCollection> collection = newCollection();
        ASSERT_EQ(collection->Load(element.get(), nullptr), S_OK);
        // Counts the tests the family names, so that a list matching nothing is caught after the
        // loop and does not pass unnoticed.
        std::size_t judged = 0;
        for (const auto& [id, unit] : units) {
            if (!listsTest(testIds, id)) continue;
            SCOPED_TRACE(id);
            ++judged;
            const RecordedReading reading = recordedReading(id, unit);
            for (const ComPtr<Standard>& standard : query_class<StandardCollection>(collection.get())->standards()) {
                SCOPED_TRACE(automation::toUtf8(standard->alphaName()));
                // evaluate is given a bare number and no unit, so a limit in another unit would be
                // compared without complaint. The units have to be checked separately for the
                // verdict below to mean anything.
                for (const ComPtr<Limit>& limit : standard->limits())
                    EXPECT_EQ(automation::toUtf8(limit->unit()), reading.unit);
                EXPECT_EQ(standard->evaluate(noLimitKey, static_cast<float>(reading.value)), Standard::passed);
            }
        }
        EXPECT_GT(judged, 0u) << "the family names no test of the template data";
    }
}

// Adds a printing collection, a selection and a report to the helpers of the collection tests.
// SetUp builds the collections anew for each test, so tables printed by one test do not reach
// another.
class StandardsPrintTest : public StandardCollectionTest {
protected:
    void SetUp() override
    {
        // Only the first standard limits X, and the last has the usual key without a bound. These
        // two differences decide which rows each printed table may contain.
        own = newCollection({newStandard(u"EN 62353", u"Recurrent test",
                                         {newLimit(noLimitKey, u"Ohm", u".3", u""), newLimit(u"X", u"V", u"1.4", u"-2")}),
                             newStandard(u"IEC 60601-1", u"General", {newLimit(noLimitKey, u"Ohm", u".2", u"")}),
                             newStandard(u"VDE 0701-0702", u"Repair", {newLimit(noLimitKey, u"Ohm", u"", u"")})});
        // The selection has names but no limits, a different order, and one standard that the own
        // collection lacks. Whatever values are printed must therefore come from the own
        // standards.
        selected = newCollection({newStandard(u"IEC 60601-1", u"General"), newStandard(u"Unknown", u""),
                                  newStandard(u"EN 62353", u"Recurrent test"), newStandard(u"VDE 0701-0702", u"Repair")});
    }

    HRESULT print(IStandardCollection* selection, Variant table)
    {
        return own->PrintReport(report->interface<IReport>(), selection, table.get());
    }
    // Reads through the current report on every call, so it also works after a test has replaced
    // the report by one in another language.
    const std::vector<workbench::ReportDocument::Table>& tables() const { return report->document().tables(); }

    // Seven columns are declared, but the parsed table uses five, as the first print test checks.
    static constexpr char16_t columns[] = u"<+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560;";
    // The first cell is empty because the leading column serves as the indent. The markup in
    // braces sets each caption in italics and bold.
    static constexpr char16_t header[] = u"|{\\i\\b VORN Test Limits}|{\\i\\b High limit}|{\\i\\b Low limit}|{\\i\\b Unit};";

    ComPtr<IStandardCollection> own;
    ComPtr<IStandardCollection> selected;
    ComPtr<workbench::Report> report = make<workbench::Report>();
};

TEST_F(StandardsPrintTest, PrintsTheSelectedStandardsLimitsOfTheTablesKeyInSelectionOrder)
{
    // The three texts of an entry are the limit key, the caption of the first column and the
    // number format.
    ASSERT_EQ(print(selected.get(), translationTable({noLimitKey, u"VORN Test Limits", u"0.0"})), S_OK);
    ASSERT_EQ(tables().size(), 1u);
    const workbench::ReportDocument::Table& table = tables()[0];
    EXPECT_EQ(table.specification.toStdU16String(), columns);
    EXPECT_EQ(table.header.toStdU16String(), header);
    // IEC comes first as in the selection. EN shows only its limit of the asked key, not the one
    // of X; the unknown standard and VDE, whose limit has no bound, give no row. An absent low
    // limit leaves its cell empty, and ".3" is printed as "0.3" by the format.
    EXPECT_EQ(table.rows.toStdU16String(), u"|      IEC 60601-1|0.2||Ohm;\n|      EN 62353|0.3||Ohm;");
    EXPECT_EQ(table.settings, (std::vector<workbench::ReportDocument::Setting>{{5, 7}, {16, 0}, {20, 1}}));
    EXPECT_EQ(table.options, (std::array<std::int32_t, 3>{0, 0, 0}));

    // The report builder reads it as a table of five used columns: indent, name, high, low, unit.
    const std::optional<workbench::ReportMarkup::Table> parsed =
        workbench::ReportMarkup::parseTable(table.specification, table.header, table.rows);
    // Stops here if the text cannot be parsed, since the checks below read its rows and cells.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->usedColumns, 5);
    ASSERT_EQ(parsed->rows.size(), 2u);
    QStringList cells;
    for (const workbench::ReportMarkup::Cell& cell : parsed->rows[1].cells) cells << cell.plainText();
    // The bar at the start of a row makes the empty first cell. The blanks before the name belong
    // to its text and survive the parsing.
    EXPECT_EQ(cells, (QStringList{"", "      EN 62353", "0.3", "", "Ohm"}));
    ASSERT_EQ(parsed->header.size(), 1u);
    EXPECT_TRUE(parsed->header[0].cells.at(1).runs.at(0).bold);
}

TEST_F(StandardsPrintTest, EveryEntryOfTheTableGivesItsOwnTableWithItsFormat)
{
    // Three entries of three texts each. Tables follow the order of the entries, and each takes
    // its own caption and format: 1.4 with "0" prints as 1, and .2 with "0.00" as 0.20.
    ASSERT_EQ(print(selected.get(), translationTable({u"X", u"Other", u"0", noLimitKey, u"VORN Test Limits", u"0.00",
                                                      u"NOBODY", u"None", u"0"})),
              S_OK);
    ASSERT_EQ(tables().size(), 2u) << "a key that no selected standard limits prints no table";
    EXPECT_EQ(tables()[0].header.toStdU16String(),
              u"|{\\i\\b Other}|{\\i\\b High limit}|{\\i\\b Low limit}|{\\i\\b Unit};");
    EXPECT_EQ(tables()[0].rows.toStdU16String(), u"|      EN 62353|1|-2|V;");
    EXPECT_EQ(tables()[1].rows.toStdU16String(), u"|      IEC 60601-1|0.20||Ohm;\n|      EN 62353|0.30||Ohm;");

    // The same table as rows of three, in a two-dimensional array of variants.
    SafeArray rows(VT_VARIANT, 2, 1, 3, 0);
    const char16_t* texts[2][3] = {{u"X", u"Other", u"0"}, {noLimitKey, u"VORN Test Limits", u"0.00"}};
    // The rows of this array count from 1 and the columns from 0, so the printer has to take the
    // bounds from the array and must not assume that they start at 0.
    for (LONG row = 0; row < 2; ++row)
        for (LONG column = 0; column < 3; ++column)
            ASSERT_EQ(rows.put({row + 1, column}, Variant(texts[row][column])), S_OK);
    ASSERT_EQ(print(selected.get(), Variant::fromArray(rows.detach())), S_OK);
    // The report collects, so the two new tables follow the first two. They must equal them in
    // every part, whichever shape the array had.
    ASSERT_EQ(tables().size(), 4u);
    EXPECT_EQ(tables()[2], tables()[0]);
    EXPECT_EQ(tables()[3], tables()[1]);
}

TEST_F(StandardsPrintTest, PrintsNothingWithoutSelectionOrTableAndRejectsMalformedTables)
{
    Variant table = translationTable({noLimitKey, u"VORN Test Limits", u"0"});
    // No selection, a selection without a match, an empty table and a missing table argument are
    // ordinary cases: each answers S_OK and leaves the report untouched.
    EXPECT_EQ(print(nullptr, table), S_OK);
    EXPECT_EQ(print(newCollection({newStandard(u"Unknown", u"")}).get(), table), S_OK);
    EXPECT_EQ(print(selected.get(), Variant()), S_OK);
    EXPECT_EQ(print(selected.get(), Variant::missing()), S_OK);
    EXPECT_TRUE(tables().empty());
    // Settings are passed to the report ahead of a table, so writing them before it is known that
    // a row exists would leave them waiting for some later table.
    EXPECT_TRUE(report->document().pendingSettings().empty()) << "no settings without a table";

    // Two texts do not make a full entry of three, which is an invalid argument. A plain number is
    // no array at all and gives a type mismatch instead.
    EXPECT_EQ(print(selected.get(), translationTable({noLimitKey, u"VORN Test Limits"})), E_INVALIDARG);
    EXPECT_EQ(print(selected.get(), Variant(std::int32_t{3})), DISP_E_TYPEMISMATCH);
    // The report is required even though the selection and the table may be absent.
    EXPECT_EQ(own->PrintReport(nullptr, selected.get(), table.get()), E_POINTER);
    EXPECT_TRUE(tables().empty());
}

TEST_F(StandardsPrintTest, ColumnCaptionsAreTheHostsOwnTextsInTheReportsLanguage)
{
    // The plug-in's section has texts of the same numbers; the host's table must not depend on them.
    report = make<workbench::Report>(
        make<workbench::Language>(workbench::LanguageCatalog::fromFolder(QStringLiteral(VELMO_SOURCE_LANG_DIR), "de")));
    // The first caption comes from the table that was passed in and is printed unchanged; the
    // other three come from the host's German texts.
    ASSERT_EQ(print(selected.get(), translationTable({noLimitKey, u"VORN-Prüfgrenzwerte", u"0"})), S_OK);
    ASSERT_EQ(tables().size(), 1u);
    EXPECT_EQ(tables()[0].header.toStdU16String(),
              u"|{\\i\\b VORN-Prüfgrenzwerte}|{\\i\\b Oberer Grenzwert}|{\\i\\b Unterer Grenzwert}|{\\i\\b Einheit};");
}

TEST_F(StandardsPrintTest, ValueFormatsRoundHalvesAwayFromZero)
{
    struct Case {
        float value;
        const char16_t* format;
        const char16_t* text;
    };
    // 12.5 and -12.5 are exact halves and go to 13 and -13, as 0.25 goes to 0.3. A small negative
    // value that rounds to zero prints without its sign. An empty format, "0." and "#,##0" are not
    // applied: the number then appears in its plain form, such as ".3".
    const Case cases[] = {
        {0.3f, u"0", u"0"},          {12.5f, u"0", u"13"},      {-12.5f, u"0", u"-13"},   {0.25f, u"0.0", u"0.3"},
        {0.15f, u"0.0", u"0.2"},     {0.3f, u"0.00", u"0.30"},  {5000.0f, u"0.0", u"5000.0"},
        {-0.04f, u"0.0", u"0.0"},    {0.3f, u"", u".3"},        {0.3f, u"#,##0", u".3"},  {3.5f, u"0.", u"3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.format) + " " + std::to_string(c.value));
        EXPECT_EQ(StandardsPrinter::formatValue(c.value, c.format), c.text);
    }
}

TEST_F(StandardCollectionTest, ClassesAreCreatableByIdentityAndProgrammaticIdentifier)
{
    struct Case {
        const char16_t* progId;
        CLSID clsid;
        IID iid;
    };
    // Pairs each programmatic identifier with the class and the interface it must lead to, so a
    // mix-up in the registration of two classes fails either the identity check or the creation.
    const Case cases[] = {
        {PROGID_StandardCollection, CLSID_StandardCollection, IStandardCollection::iid},
        {PROGID_Standard, CLSID_Standard, IStandard::iid},
        {PROGID_Limit, CLSID_Limit, ILimit::iid},
        {PROGID_ServiceRecord, CLSID_ServiceRecord, IServiceRecord::iid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.progId));
        CLSID clsid{};
        // The identity found here is the one used for creation below, so the test follows the full
        // path from a name to an object and stops if the name is unknown.
        ASSERT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK);
        EXPECT_TRUE(clsid == c.clsid);
        ComPtr<IUnknown> first;
        ComPtr<IUnknown> second;
        // The object is asked for by its own interface but held as IUnknown. That works because
        // every COM interface begins with the methods of IUnknown.
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, c.iid, first.put_void()), S_OK);
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, c.iid, second.put_void()), S_OK);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first.get(), second.get()) << "every creation makes a new object";
    }
}

} // namespace
