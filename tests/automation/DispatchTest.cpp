/*
 * Calls a CPolygon through IDispatch and checks how a member id, a kind of call and loosely typed
 * arguments turn into a C++ call, and how results and failures come back. The fixture's invoke
 * builds DISPPARAMS by hand and shows the raw codes of Invoke. The helper automation::invokeMethod
 * takes arguments in natural order and turns an exception back into the original failure code. The
 * last test covers an object that has no dispatch table.
 */
#include "TestObjects.h"
#include "TestSupport.h"

#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"

#include <vector>

namespace {

class DispatchTest : public RuntimeTest {
protected:
    void SetUp() override
    {
        RuntimeTest::SetUp();
        polygon = make<CPolygon>();
        dispatch = polygon.as<IDispatch>();
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown has returned, so both references
        // are dropped by hand before the base class finishes.
        dispatch.reset();
        polygon.reset();
        RuntimeTest::TearDown();
    }

    // Invoke with args in their natural order.
    HRESULT invoke(DISPID id, WORD flags, std::vector<Variant> args, Variant* result = nullptr, UINT* argErr = nullptr,
                   EXCEPINFO* excepinfo = nullptr)
    {
        std::vector<VARIANT> reversed;
        // DISPPARAMS wants the last argument first, so {a, b} is stored as b, a. The copies are
        // shallow: args still owns strings and objects, so it has to outlive the call and the
        // copies must not be cleared.
        for (auto a = args.rbegin(); a != args.rend(); ++a) reversed.push_back(*a->get());
        // A property put has to mark its new value as the named argument DISPID_PROPERTYPUT. The
        // params only point to this local, which lives until Invoke returns.
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &putId : nullptr,
                          static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        return dispatch->Invoke(id, GUID_NULL, 0, flags, &params, result ? result->put() : nullptr, excepinfo, argErr);
    }

    ComPtr<CPolygon> polygon;
    ComPtr<IDispatch> dispatch;
};

TEST_F(DispatchTest, MethodWithFourTextArgumentsReceivesThemInOrder)
{
    EXPECT_EQ(automation::invokeMethod(dispatch.get(), 0x60030005,
                                       {Variant(u"NO LIMIT KEY"), Variant(u"Resistance"), Variant(u"Ohm"),
                                        Variant(u"Ohm;%")}),
              S_OK);
    // The four texts differ, so any swapped or reversed order would show.
    EXPECT_EQ(polygon->labels, (std::vector<std::string>{"NO LIMIT KEY", "Resistance", "Ohm", "Ohm;%"}));
}

TEST_F(DispatchTest, ArgumentsAreConvertedAndTheResultComesBack)
{
    Variant result;
    // True converts to -1, the value of VARIANT_TRUE, so the result is 2.5 x -1 = -2.5. The second
    // call gives 1.5 x 4 = 6.
    ASSERT_EQ(invoke(3, DISPATCH_METHOD, {Variant(u"2.5"), Variant(true)}, &result), S_OK);
    EXPECT_EQ(result.vt(), VT_R8);
    EXPECT_DOUBLE_EQ(result.real64(), -2.5);
    ASSERT_EQ(automation::invokeMethod(dispatch.get(), 3, {Variant(1.5), Variant(std::int32_t{4})}, &result), S_OK);
    EXPECT_DOUBLE_EQ(result.real64(), 6.0);
}

TEST_F(DispatchTest, PropertiesAreReachedByTheKindOfCall)
{
    Variant sides;
    ASSERT_EQ(invoke(1, DISPATCH_PROPERTYGET, {}, &sides), S_OK);
    EXPECT_EQ(sides.int32(), 3);
    ASSERT_EQ(invoke(1, DISPATCH_PROPERTYPUT, {Variant(std::int16_t{8})}), S_OK);
    // With both flags set the getter is found; with DISPATCH_METHOD alone, as in the last call,
    // the property does not match.
    ASSERT_EQ(invoke(1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &sides), S_OK);
    EXPECT_EQ(sides.int32(), 8);
    EXPECT_EQ(invoke(1, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, OmittedVariantArgumentArrivesAsMissing)
{
    Variant text;
    // Leaving out this argument is no error, unlike member 3 below, whose missing second argument
    // gives DISP_E_PARAMNOTOPTIONAL.
    ASSERT_EQ(invoke(4, DISPATCH_METHOD, {}, &text), S_OK);
    EXPECT_EQ(text.text(), u"plain");
    ASSERT_EQ(invoke(4, DISPATCH_METHOD, {Variant(std::int32_t{1})}, &text), S_OK);
    EXPECT_EQ(text.text(), u"detailed");
}

TEST_F(DispatchTest, BadCallsAreRefused)
{
    struct Case {
        const char* what;
        DISPID id;
        std::vector<Variant> args;
        HRESULT expected;
    };
    std::vector<Case> cases;
    cases.push_back({"unknown member", 99, {}, DISP_E_MEMBERNOTFOUND});
    cases.push_back({"too many", 3, {Variant(1.0), Variant(std::int16_t{1}), Variant(1.0)}, DISP_E_BADPARAMCOUNT});
    cases.push_back({"missing required", 3, {Variant(1.0)}, DISP_E_PARAMNOTOPTIONAL});
    cases.push_back({"not a number", 3, {Variant(u"abc"), Variant(std::int16_t{1})}, DISP_E_TYPEMISMATCH});
    // 1e9 would fit 32 bits, so the overflow shows that the second parameter is narrower.
    cases.push_back({"too large", 3, {Variant(1.0), Variant(1e9)}, DISP_E_OVERFLOW});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(invoke(c.id, DISPATCH_METHOD, std::move(c.args)), c.expected);
    }
    UINT argErr = 99;
    EXPECT_EQ(invoke(3, DISPATCH_METHOD, {Variant(1.0), Variant::null()}, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u) << "the second argument is the first in DISPPARAMS";
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The interface id is reserved and has to be GUID_NULL. Member 1 is readable, so the id alone
    // causes the refusal.
    EXPECT_EQ(dispatch->Invoke(1, IShape::iid, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, FailureWithErrorInformationBecomesAnException)
{
    EXCEPINFO excepinfo{};
    // Member 5 fails with the code it is given. Invoke itself returns DISP_E_EXCEPTION, and the
    // code travels in scode.
    EXPECT_EQ(invoke(5, DISPATCH_METHOD, {Variant(std::int32_t{E_ACCESSDENIED})}, nullptr, nullptr, &excepinfo),
              DISP_E_EXCEPTION);
    EXPECT_EQ(excepinfo.scode, E_ACCESSDENIED);
    // The strings in EXCEPINFO belong to the caller; attaching them to a Bstr frees them after the
    // comparison.
    EXPECT_EQ(Bstr::attach(excepinfo.bstrDescription), Bstr(u"the polygon refused"));
    EXPECT_EQ(Bstr::attach(excepinfo.bstrSource), Bstr(u"CPolygon"));

    // The caller's helper turns it back into the code and the thread's error information.
    EXPECT_EQ(automation::invokeMethod(dispatch.get(), 5, {Variant(std::int32_t{E_ACCESSDENIED})}), E_ACCESSDENIED);
    std::optional<automation::ErrorText> info = automation::takeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, u"the polygon refused");
    EXPECT_EQ(info->source, u"CPolygon");
}

TEST_F(DispatchTest, TypeInformationIsNotProvided)
{
    UINT count = 7;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    // A pointer that is not null, so the failing call has to clear it.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(&count);
    EXPECT_EQ(dispatch->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    // Names are not resolved, so callers have to know the member ids.
    EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, nullptr, 0, 0, nullptr), E_NOTIMPL);
}

// Without a dispatch table there is no late binding.
struct IQuiet : IDispatch {
    static constexpr IID iid = make_guid("A1B2C3D4-0006-4000-8000-00000000AA06");
};
class CQuiet : public ComObject<CQuiet, IQuiet> {
protected:
    ~CQuiet() override = default;
};

TEST_F(DispatchTest, ObjectWithoutTableSaysNotImplemented)
{
    ComPtr<CQuiet> quiet = make<CQuiet>();
    // The answer is E_NOTIMPL and not DISP_E_MEMBERNOTFOUND, which tells an object without late
    // binding from one that lacks this member.
    EXPECT_EQ(automation::invokeMethod(quiet.as<IDispatch>().get(), 1, {}), E_NOTIMPL);
}

} // namespace
