/*
 * Checks how a failing HRESULT travels between return codes, C++ exceptions and the pending error
 * information. Two small helpers count evaluations, so the macros can be shown to run their
 * argument once. THROW_IF_FAILED covers the way from code to exception and guarded the way back,
 * and takeErrorInfo then shows what was left pending. That information outlives the call that set
 * it, so it has to be taken or replaced before a later expectation can rely on it.
 */
#include "TestSupport.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"

#include <new>

namespace {

using ErrorsTest = RuntimeTest;

HRESULT countedCall(int& calls, HRESULT hr)
{
    ++calls;
    return hr;
}

// Ends in S_FALSE so that running past the macro can be told from the macro returning the S_OK it
// was given.
HRESULT passesOn(int& calls, HRESULT hr)
{
    RETURN_IF_FAILED(countedCall(calls, hr));
    return S_FALSE;
}

TEST_F(ErrorsTest, ReturnIfFailedEvaluatesOnceAndPassesFailuresOn)
{
    int calls = 0;
    EXPECT_EQ(passesOn(calls, E_ACCESSDENIED), E_ACCESSDENIED);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(passesOn(calls, S_OK), S_FALSE);
    EXPECT_EQ(calls, 2);
}

TEST_F(ErrorsTest, ThrowIfFailedCarriesThePendingErrorInformation)
{
    int calls = 0;
    // S_FALSE is a success code, so nothing is thrown, yet the call is still counted.
    EXPECT_NO_THROW(THROW_IF_FAILED(countedCall(calls, S_FALSE)));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(automation::setErrorInfo(u"Callee", u"port is busy"), S_OK);
    try {
        THROW_IF_FAILED(countedCall(calls, E_HANDLE));
        FAIL() << "no exception";
    } catch (const HResultError& e) {
        EXPECT_EQ(e.code(), E_HANDLE);
        EXPECT_EQ(e.description(), u"port is busy");
        EXPECT_EQ(e.source(), u"Callee");
        EXPECT_STREQ(e.what(), "port is busy");
    }
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(automation::takeErrorInfo()) << "the information went with the exception";
}

TEST_F(ErrorsTest, GuardedTurnsEachExceptionIntoItsCode)
{
    EXPECT_EQ(guarded([] { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_FALSE(automation::takeErrorInfo());

    EXPECT_EQ(guarded([] { throw HResultError(E_ACCESSDENIED, u"no entry", u"Door"); }), E_ACCESSDENIED);
    std::optional<automation::ErrorText> info = automation::takeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, u"no entry");
    EXPECT_EQ(info->source, u"Door");

    // The exception text is read as UTF-8: the two bytes C3 BC arrive as the one character U+00FC.
    EXPECT_EQ(guarded([] { throw std::runtime_error("file \xC3\xBC missing"); }), E_FAIL);
    info = automation::takeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, u"file \u00FC missing");

    EXPECT_EQ(guarded([] { throw 42; }), E_FAIL);
    EXPECT_EQ(guarded([] {}), S_OK);
    EXPECT_EQ(guarded([] { return S_FALSE; }), S_FALSE);
}

TEST_F(ErrorsTest, CodeWithoutTextLeavesNoStaleInformation)
{
    // Seeds old information first. A throw without text has to clear it, or a caller would pair
    // "stale" with the new failure.
    ASSERT_EQ(automation::setErrorInfo(u"Old", u"stale"), S_OK);
    EXPECT_EQ(guarded([] { throw HResultError(E_FAIL); }), E_FAIL);
    EXPECT_FALSE(automation::takeErrorInfo());
    EXPECT_STREQ(HResultError(E_FAIL).what(), "HRESULT 0x80004005");
}

TEST_F(ErrorsTest, ErrorInformationIsTakenOnce)
{
    // A non-null junk pointer, so the null seen afterwards must have been written by GetErrorInfo.
    IErrorInfo* none = reinterpret_cast<IErrorInfo*>(this);
    EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
    EXPECT_EQ(none, nullptr);

    ASSERT_EQ(automation::setErrorInfo(u"Source", u"first"), S_OK);
    // There is one slot, not a queue: the second text replaces the first.
    ASSERT_EQ(automation::setErrorInfo(u"Source", u"second"), S_OK);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    ASSERT_NE(info, nullptr);
    BSTR description = nullptr;
    EXPECT_EQ(info->GetDescription(&description), S_OK);
    EXPECT_EQ(std::u16string_view(description), u"second");
    SysFreeString(description);
    GUID guid{};
    EXPECT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_EQ(guid, GUID_NULL);
    info->Release();
    EXPECT_FALSE(automation::takeErrorInfo());

    ASSERT_EQ(automation::setErrorInfo(u"Source", u"dropped"), S_OK);
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_FALSE(automation::takeErrorInfo());
}

} // namespace
