// The host's objects of a test template and a test run, as the plug-in sees them: the run setup,
// the generic element and container bases, element information and filter, standards and limits,
// service records, instrument lists, callbacks, and the types that only travel as parameters.
// Conventions as in HostServices.h: the number beside an operation is its slot after IDispatch's
// seven, reserved slots answer E_NOTIMPL, a null object result with S_OK means "nothing".
#pragma once

#include "platform/automation/Interfaces.h"
#include "velmoVORN/host/HostForward.h"

// The host's setup of one run.
struct ITestSetup : IDispatch {
    static constexpr IID iid = make_guid("378F5EAA-C17F-453C-8BFE-9147497FB939");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    // 1; 0 next, 1 previous, 2 abort, 3 skip, 4 not applicable.
    virtual HRESULT STDMETHODCALLTYPE SetNextStep(LONG lStep) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    // 4; the instruments used by the run.
    virtual HRESULT STDMETHODCALLTYPE get_Instruments(IMtiList** pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    // 6; the standards chosen for the run.
    virtual HRESULT STDMETHODCALLTYPE get_SelectedStandards(IStandardCollection** pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() { return E_NOTIMPL; }
    // 8
    virtual HRESULT STDMETHODCALLTYPE CanRun(ITestElement* iteTest, VARIANT_BOOL* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() { return E_NOTIMPL; }
    // 10
    virtual HRESULT STDMETHODCALLTYPE ElementDone(ITestElement* iteTest) = 0;

protected:
    ~ITestSetup() = default;
};

// The host's generic test element, one per plug-in test element. The object also answers
// ITestElement. Operations it shares with ITestElement take the same parameter types, and Clone
// answers the base's own interface (our choice).
struct ITestElementBase : IDispatch {
    static constexpr IID iid = make_guid("F374DBAD-82C9-49BD-8CAD-1570F5045F3C");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    // 3
    virtual HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE putref_Configuration(IConfigData* icdConfig) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE putref_Limits(ILimitData* ildLimits) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) = 0;
    // 8; null removes the result.
    virtual HRESULT STDMETHODCALLTYPE putref_Result(IResultData* irdResult) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) = 0;
    // 10
    virtual HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter** pVal) = 0;
    // 11
    virtual HRESULT STDMETHODCALLTYPE get_Parent(ITestElement** pVal) = 0;
    // 12
    virtual HRESULT STDMETHODCALLTYPE putref_Parent(ITestElement* itePar) = 0;
    // 13
    virtual HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) = 0;
    // 14
    virtual HRESULT STDMETHODCALLTYPE get_TestID(LONG* pVal) = 0;
    // 15
    virtual HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) = 0;
    // 16
    virtual HRESULT STDMETHODCALLTYPE put_ID(LONG lID) = 0;
    // 17; an independent copy with copies of configuration, limits, result and info.
    virtual HRESULT STDMETHODCALLTYPE Clone(ITestElementBase** pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved18() { return E_NOTIMPL; }
    // 19
    virtual HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) = 0;
    // 20
    virtual HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) = 0;
    // 21
    virtual HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) = 0;
    // 22; drops every reference the base holds (configuration, limits, result, parent).
    virtual HRESULT STDMETHODCALLTYPE Detach() = 0;
    // 23
    virtual HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) = 0;

protected:
    ~ITestElementBase() = default;
};

// The host's generic container, one per plug-in sequence; it holds the children. The object also
// answers ITestElement. Operations it shares with ITestElement and ITestContainer take the same
// parameter types, and Clone answers the base's own interface (our choice).
struct ISequenceBase : IDispatch {
    static constexpr IID iid = make_guid("09F45D6E-A331-447B-BADC-D02D6A3811F9");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    // 6
    virtual HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE putref_Configuration(IConfigData* icdConfig) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) = 0;
    // 9; lIdx counts from 1, as ITestContainer item does.
    virtual HRESULT STDMETHODCALLTYPE get_item(LONG lIdx, ITestElement** pVal) = 0;
    // 10
    virtual HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) = 0;
    // 11
    virtual HRESULT STDMETHODCALLTYPE putref_Limits(ILimitData* ildLimits) = 0;
    // 12
    virtual HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) = 0;
    // 13; null removes the result.
    virtual HRESULT STDMETHODCALLTYPE putref_Result(IResultData* irdResult) = 0;
    // 14
    virtual HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) = 0;
    // 15
    virtual HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter** pVal) = 0;
    // 16
    virtual HRESULT STDMETHODCALLTYPE get_Parent(ITestElement** pVal) = 0;
    // 17
    virtual HRESULT STDMETHODCALLTYPE putref_Parent(ITestElement* itePar) = 0;
    // 18
    virtual HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) = 0;
    // 19
    virtual HRESULT STDMETHODCALLTYPE get_TestID(LONG* pVal) = 0;
    // 20
    virtual HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) = 0;
    // 21
    virtual HRESULT STDMETHODCALLTYPE put_ID(LONG lID) = 0;
    // 22; iteRelative may be null; ecrRelation 1 appends after iteRelative (at the end when null).
    virtual HRESULT STDMETHODCALLTYPE Add(ITestElement* iteChild, ITestElement* iteRelative, LONG ecrRelation) = 0;
    // 23; searches the whole tree below, depth first; null when not found.
    virtual HRESULT STDMETHODCALLTYPE FindElement(LONG lElementID, ITestElement** pVal) = 0;
    // 24; an IEnumVARIANT over the children (VT_DISPATCH items answering ITestElement).
    virtual HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) = 0;
    // 25
    virtual HRESULT STDMETHODCALLTYPE Remove(ITestElement* iteRemove) = 0;
    // 26; copies the container's own data, not the children (the sequence clones those itself).
    virtual HRESULT STDMETHODCALLTYPE Clone(ISequenceBase** pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved27() { return E_NOTIMPL; }
    // 28
    virtual HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) = 0;
    // 29
    virtual HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) = 0;
    // 30
    virtual HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) = 0;
    // 31; drops every reference the base holds (configuration, limits, result, parent, children).
    virtual HRESULT STDMETHODCALLTYPE Detach() = 0;
    // 32
    virtual HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) = 0;
    // 33
    virtual HRESULT STDMETHODCALLTYPE UpdateReferences() = 0;

protected:
    ~ISequenceBase() = default;
};

// Names and texts of an element. The two texts are read as the type and the parameter that
// SetTypeAndParameter writes (our reading: text 6 the type, text 7 the parameter).
struct IElementInfo : IDispatch {
    static constexpr IID iid = make_guid("DEE9AE88-03FF-46DC-B269-D545BE3448D3");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    // 4
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR sName) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE get_TypeText(BSTR* pVal) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE get_ParameterText(BSTR* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8() { return E_NOTIMPL; }
    // 9
    virtual HRESULT STDMETHODCALLTYPE SetTypeAndParameter(BSTR sType, BSTR sParameter) = 0;

protected:
    ~IElementInfo() = default;
};

struct IElementFilter : IDispatch {
    static constexpr IID iid = make_guid("D68BEEFF-B5DD-4BE1-A279-D302D9E52AE0");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    // 1
    virtual HRESULT STDMETHODCALLTYPE get_PrintEnabled(VARIANT_BOOL* pVal) = 0;

protected:
    ~IElementFilter() = default;
};

struct IStandardCollection : IDispatch {
    static constexpr IID iid = make_guid("D9D90329-DE6B-45B8-9EDB-F760E18B325B");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) = 0;
    // 1; the standard with both names; lIndex (LONG, our choice) 0 searches by the names alone; null
    // when not found.
    virtual HRESULT STDMETHODCALLTYPE Find(LONG lIndex, BSTR sAlphaName, BSTR sCompleteName, IStandard** pVal) = 0;
    // 2; a deep copy: new standards with new limits.
    virtual HRESULT STDMETHODCALLTYPE Clone(IStandardCollection** pVal) = 0;
    // 3; adds the standards stored in the element.
    virtual HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) = 0;
    // 4; a new element holding every standard; the caller attaches (and may rename) it.
    virtual HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE Add(IStandard* istStandard) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved7() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved8() { return E_NOTIMPL; }
    // 9; the element that owns these standards' limits (an ITestElement, our choice).
    virtual HRESULT STDMETHODCALLTYPE UpdateReferences(ITestElement* iteOwner) = 0;
    // 10; prints the standards among iscSelected; avTable: a variant holding the three texts limit
    // key, caption and value format (a VARIANT* holding a VT_ARRAY|VT_VARIANT, our choice).
    virtual HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, IStandardCollection* iscSelected,
                                                  VARIANT* avTable) = 0;
    // 11 (our choice of slot); an IEnumVARIANT over the standards (VT_DISPATCH items answering
    // IStandard), in the order they were added.
    virtual HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) = 0;

protected:
    ~IStandardCollection() = default;
};

struct IStandard : IDispatch {
    static constexpr IID iid = make_guid("EE1C87EE-422A-4F6F-8B54-4882F98175BD");
    // 0; the first name.
    virtual HRESULT STDMETHODCALLTYPE get_AlphaName(BSTR* pVal) = 0;
    // 1; the second name.
    virtual HRESULT STDMETHODCALLTYPE get_CompleteName(BSTR* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    // 3; the limit entries come back as an IEnumVARIANT (VT_DISPATCH items answering ILimit), in
    // the order they were added; null when the standard holds none (an enumerator, our choice).
    virtual HRESULT STDMETHODCALLTYPE get_Limits(IEnumVARIANT** pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved7() { return E_NOTIMPL; }
    // 8
    virtual HRESULT STDMETHODCALLTYPE AddLimit(ILimit* ilmLimit) = 0;
    // 9; judges a value against the limits of that key: a status code (1 passed, 2 failed, 0 no
    // limit); vOption is an optional argument, passed as omitted.
    virtual HRESULT STDMETHODCALLTYPE Evaluate(BSTR sLimitKey, FLOAT rValue, VARIANT vOption, LONG* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() { return E_NOTIMPL; }
    // 11; lFlags 1 (LONG, our choice).
    virtual HRESULT STDMETHODCALLTYPE Initialize(BSTR sAlphaName, BSTR sCompleteName, LONG lFlags) = 0;

protected:
    ~IStandard() = default;
};

// One limit entry: a key, a unit and up to two limits (index 0 high, 1 low).
struct ILimit : IDispatch {
    static constexpr IID iid = make_guid("BC8F6B57-D6D4-42F5-82C2-19E9A493F547");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Key(BSTR* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    // 5; lIndex 0 high, 1 low (LONG, our choice); the value a FLOAT, as Evaluate takes it (our choice).
    virtual HRESULT STDMETHODCALLTYPE get_Value(LONG lIndex, FLOAT* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
    // 7; whether the limit of that index is set.
    virtual HRESULT STDMETHODCALLTYPE get_Present(LONG lIndex, VARIANT_BOOL* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved9() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved10() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved11() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved12() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved13() { return E_NOTIMPL; }
    // 14; key, unit and the texts of the high and low limits ("" leaves a limit unset).
    virtual HRESULT STDMETHODCALLTYPE Initialize(BSTR sKey, BSTR sUnit, BSTR sHigh, BSTR sLow) = 0;

protected:
    ~ILimit() = default;
};

// The summary line of a result in the host's service records: a status letter and a value text.
struct IServiceRecord : IDispatch {
    static constexpr IID iid = make_guid("F9A6CDE4-49C4-4171-9A07-F7964E02CA49");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    // 6; the record's value text.
    virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() { return E_NOTIMPL; }
    // 8; sLetter "P", "F", "NA" (or ""); sValues the value text, each value after a "/".
    virtual HRESULT STDMETHODCALLTYPE SetRecord(IElementFilter* iefFilter, BSTR sLetter, BSTR sValues) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() { return E_NOTIMPL; }
    // 10
    virtual HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) = 0;
    // 11; a new element named "ServiceRecord".
    virtual HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) = 0;

protected:
    ~IServiceRecord() = default;
};

// The instruments used by a run.
struct IMtiList : IDispatch {
    static constexpr IID iid = make_guid("C7BA9DC7-A297-40F8-A199-59B086273DB3");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    // 2
    virtual HRESULT STDMETHODCALLTYPE Add(IMtiRecord* imrRecord) = 0;
    // 3; the record with that plug-in identifier and identifier; null when none.
    virtual HRESULT STDMETHODCALLTYPE Find(BSTR sPlugInID, LONG lID, IMtiRecord** pVal) = 0;
    // 4 (our choice of slot); an IEnumVARIANT over the records (VT_DISPATCH items answering
    // IMtiRecord), in the order they were added.
    virtual HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) = 0;

protected:
    ~IMtiList() = default;
};

struct IMtiRecord : IDispatch {
    static constexpr IID iid = make_guid("11E0324B-3948-4BD5-8899-BB92BCFC1B45");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_Type(BSTR* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE get_SerialNumber(BSTR* pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE get_FirmwareVersion(BSTR* pVal) = 0;
    // 5; null while the record has no property.
    virtual HRESULT STDMETHODCALLTYPE get_Properties(IMtiProperties** pVal) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE Initialize(BSTR sPlugInID, LONG lID) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE SetData(BSTR sType, BSTR sSerialNumber, BSTR sFirmwareVersion) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE AddProperty(BSTR sName, BSTR sValue) = 0;

protected:
    ~IMtiRecord() = default;
};

struct IMtiProperties : IDispatch {
    static constexpr IID iid = make_guid("72D26025-2CBE-4A25-A381-A99B91159D36");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    // 1; by name (a text, our choice); null when there is no such property.
    virtual HRESULT STDMETHODCALLTYPE get_Item(BSTR sName, IMtiProperty** pVal) = 0;

protected:
    ~IMtiProperties() = default;
};

struct IMtiProperty : IDispatch {
    static constexpr IID iid = make_guid("92184359-B84C-4017-8B94-1AB5AED3FA47");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    // 6; property values are texts (our choice of type).
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* pVal) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE put_Value(BSTR sValue) = 0;

protected:
    ~IMtiProperty() = default;
};

// The host's callback into a dialog's owner.
struct ICallBack : IDispatch {
    static constexpr IID iid = make_guid("E343A740-ED75-4A5A-BBFD-A91E0DE539D1");
    // 0; sEvent like "Change"; avArgs the event's arguments (a VARIANT* array, our choice).
    virtual HRESULT STDMETHODCALLTYPE Notify(BSTR sEvent, VARIANT* avArgs) = 0;

protected:
    ~ICallBack() = default;
};

// Types that only travel as parameters or results; the plug-in calls none of their operations.
struct ILog : IDispatch {
    static constexpr IID iid = make_guid("FA21B502-B4C1-4B64-8F62-B10588736A50");

protected:
    ~ILog() = default;
};

struct IPlugInPanel : IDispatch {
    static constexpr IID iid = make_guid("667DD6DD-AB75-49CC-AE7E-B924C1D8FB0B");

protected:
    ~IPlugInPanel() = default;
};

struct IPlugInMenu : IDispatch {
    static constexpr IID iid = make_guid("08F0D76B-0039-4232-83DC-408AEFAA028D");

protected:
    ~IPlugInMenu() = default;
};
