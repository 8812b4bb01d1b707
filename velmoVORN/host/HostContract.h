// The host contract: the interfaces of the host's type library that the plug-in implements, with
// their fixed identities and slot orders, so that the host calls them through their vtables.
// The number beside an operation is its slot after IDispatch's seven. Texts by value are BSTR, by
// reference BSTR*; Boolean is VARIANT_BOOL (True is -1); Long LONG, Integer SHORT, Single FLOAT.
// Optional numbers are plain values the caller fills with their default; an optional object is a
// pointer that may be null.
#pragma once

#include "platform/automation/Interfaces.h"
#include "velmoVORN/host/ContractValues.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostForward.h"
#include "velmoVORN/host/HostServices.h"

// The host's type library, VelmoTypeLib.
inline constexpr GUID LIBID_VelmoTypeLib = make_guid("9EF89660-AB19-11D3-9A8E-0050DA3393D8");

// Slots follow declaration order, so an operation's full vtable index is 7 plus the number beside
// it: get_ID is entry 7, Initialize entry 16 and CreateDUTData entry 18. Inserting, removing or
// reordering a declaration shifts every later entry, and a host built against the old order would
// then call the wrong operation without any compile error. By COM rules, an interface pointer
// returned through pVal carries a reference that the caller must release.
struct IPlugIn : IDispatch {
    // The identity stands for the exact slot order and signatures below it, so neither may change
    // alone. The nine identities in this header and the library's differ only in their first group
    // (9EF89670 here, 9EF89680 for ITestElement); a comparison must therefore cover that group, or
    // QueryInterface would hand out a pointer with the wrong layout.
    static constexpr IID iid = make_guid("9EF89670-AB19-11D3-9A8E-0050DA3393D8");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_ID(BSTR* pVal) = 0;
    // 1; all three optional with default 0; eisSize 0 small (16x16), 1 large (32x16); null when
    // there is no such icon.
    virtual HRESULT STDMETHODCALLTYPE get_Icon(LONG lTestID, LONG eisSize, LONG eicColors, IPictureDisp** pVal) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE get_Flags(LONG* pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE get_Setup(IPlugInPanel** pVal) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE get_ControlPanel(IPlugInPanel** pVal) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE get_Tests(ITestContainer** pVal) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE get_Version(BSTR* pVal) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE get_PlugInMenu(IPlugInMenu** pVal) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE Initialize(ILog* iprLog) = 0;
    // 10
    virtual HRESULT STDMETHODCALLTYPE CreateTest(LONG iTestID, ITestElement** pVal) = 0;
    // 11
    virtual HRESULT STDMETHODCALLTYPE CreateDUTData(IConfigData** pVal) = 0;

protected:
    // Protected and non-virtual on purpose: a virtual destructor would add vtable entries that the
    // host does not expect. Being protected, it also stops code from deleting an object through
    // the interface pointer, so lifetime goes through AddRef and Release. The same holds for the
    // other interfaces here.
    ~IPlugIn() = default;
};

// One node of the test tree, linked upwards by Parent and holding its limits, results and
// configuration as separate objects. A BSTR* is not always a result: get_PlugInID writes through
// pVal, while Initialize receives sPlugInID through one as input. Save gets the owning document
// because elements are made by a document and AppendChild takes only nodes of the same one. Its
// extra lSaveMode sets it apart from the Save of the data interfaces, so one override cannot serve
// both.
struct ITestElement : IDispatch {
    static constexpr IID iid = make_guid("9EF89680-AB19-11D3-9A8E-0050DA3393D8");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE get_TestID(LONG* pVal) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE put_ID(LONG lID) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE get_Parent(ITestElement** pVal) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE putref_Parent(ITestElement* itePar) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter** pVal) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) = 0;
    // 10
    virtual HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) = 0;
    // 11
    virtual HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) = 0;
    // 12
    virtual HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) = 0;
    // 13
    virtual HRESULT STDMETHODCALLTYPE Perform(ITestSetup* itsSetup) = 0;
    // 14
    virtual HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) = 0;
    // 15; lSaveMode: bit flags (SaveMode).
    virtual HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) = 0;
    // 16
    virtual HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) = 0;
    // 17
    virtual HRESULT STDMETHODCALLTYPE QuerySetParent(ITestElement* iteParent, VARIANT_BOOL* pVal) = 0;
    // 18
    virtual HRESULT STDMETHODCALLTYPE Terminate() = 0;
    // 19
    virtual HRESULT STDMETHODCALLTYPE UpdateReferences() = 0;
    // 20
    virtual HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT* pVal) = 0;

protected:
    ~ITestElement() = default;
};

// Valid indexes run from 1 to Count, so three children are items 1, 2 and 3; a loop from 0 to
// Count - 1, as used for IXmlNodeList, would ask for a non-existent item 0 and miss the last
// child. Add declares no C++ default arguments, so a caller that omits the relation has to pass 1
// itself, as 0 would be a different code. FindElement searches by element ID, not by position.
struct ITestContainer : IDispatch {
    static constexpr IID iid = make_guid("9EF89681-AB19-11D3-9A8E-0050DA3393D8");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) = 0;
    // 1; lIdx counts from 1 (our choice, as the host's other collections).
    virtual HRESULT STDMETHODCALLTYPE get_item(LONG lIdx, ITestElement** pVal) = 0;
    // 2; iteRelative optional (null), ecrRelation optional (default 1).
    virtual HRESULT STDMETHODCALLTYPE Add(ITestElement* iteChild, ITestElement* iteRelative, LONG ecrRelation) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE FindElement(LONG lElementID, ITestElement** pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE Remove(ITestElement* iteRemove) = 0;
    // 5; an IEnumVARIANT over the children (VT_DISPATCH items answering ITestElement).
    virtual HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) = 0;

protected:
    ~ITestContainer() = default;
};

// Reached in two ways: as a test's own settings through ITestElement get_Configuration, and as
// device data through IPlugIn CreateDUTData. PrintReport takes no test setup here, unlike the
// same-named operation of the test, limit and result interfaces, so an implementation has only its
// own data and the report to work from.
struct IConfigData : IDispatch {
    static constexpr IID iid = make_guid("9EF89682-AB19-11D3-9A8E-0050DA3393D8");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE Clone(IConfigData** pVal) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport) = 0;

protected:
    ~IConfigData() = default;
};

// Owner leads back to a test element, whose get_Limits leads here. If both sides kept counted
// references, the pair would form a cycle that reference counting alone cannot free. In
// FindFailedStandards the two collections have opposite directions: iscSelected is an input, and
// the answer comes only through pVal.
struct ILimitData : IDispatch {
    static constexpr IID iid = make_guid("9EF89688-AB19-11D3-9A8E-0050DA3393D8");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Description(BSTR* pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE put_Description(BSTR* pNewValue) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE get_Standards(IStandardCollection** pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE get_Owner(ITestElement** pVal) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE Clone(ILimitData** pVal) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE CreateStandard(BSTR* sAlphaname, BSTR* sCompleteName, IStandard** pVal) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) = 0;
    // 10
    virtual HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) = 0;
    // 11
    virtual HRESULT STDMETHODCALLTYPE UpdateLimits(ILog* iprLog) = 0;
    // 12
    virtual HRESULT STDMETHODCALLTYPE FindFailedStandards(IMeasurement* imeMeas, IStandardCollection* iscSelected,
                                                          IStandardCollection** pVal) = 0;

protected:
    ~ILimitData() = default;
};

// The test's outcome is data delivered through get_Status; the HRESULT only tells whether reading
// it worked, so a failed test is not a failed call. Comment is the only property with a setter, so
// through this interface the other contents can be restored only by Load. vKey travels as a whole
// VARIANT by value and stays the caller's to clear.
struct IResultData : IDispatch {
    static constexpr IID iid = make_guid("9EF8968F-AB19-11D3-9A8E-0050DA3393D8");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Comment(BSTR* pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE put_Comment(BSTR* sComment) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE get_Status(LONG* pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE get_Measurement(VARIANT vKey, IMeasurement** pVal) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE get_MeasurementCount(LONG* pVal) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE get_ServiceRecord(IServiceRecord** pVal) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE get_MTIID(LONG* pVal) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) = 0;
    // 10
    virtual HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) = 0;
    // 11
    virtual HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) = 0;

protected:
    ~IResultData() = default;
};

// No property has a setter, so a holder of this interface can change a measurement only through
// Load. Value and preset are VARIANTs that the caller clears after use. Flags is a text here,
// whereas IPlugIn get_Flags gives a LONG, so the two are not interchangeable.
struct IMeasurement : IDispatch {
    static constexpr IID iid = make_guid("9EF89691-AB19-11D3-9A8E-0050DA3393D8");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Description(BSTR* pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE get_Key(BSTR* pVal) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_LimitKey(BSTR* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE get_Status(LONG* pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE get_Unit(BSTR* pVal) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE get_value(VARIANT* pVal) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE get_PresetValue(VARIANT* pVal) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE get_ValueType(LONG* pVal) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE get_ValueFormat(BSTR* pVal) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE get_Flags(BSTR* pVal) = 0;
    // 10
    virtual HRESULT STDMETHODCALLTYPE get_ToolTipText(BSTR* pVal) = 0;
    // 11
    virtual HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) = 0;
    // 12
    virtual HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) = 0;

protected:
    ~IMeasurement() = default;
};

// The switches take VARIANT_BOOL, so pass VARIANT_TRUE (-1): a C++ true converts to 1, which fails
// a comparison with VARIANT_TRUE. XTgContentPane asks its result view for this interface to obtain
// the window handle, and does not show an object that lacks it.
struct ICustomControl : IDispatch {
    static constexpr IID iid = make_guid("9EF896B1-AB19-11D3-9A8E-0050DA3393D8");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_CallBack(ICallBack** pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE putref_CallBack(ICallBack* icb) = 0;
    // 2; the control's window handle.
    virtual HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVis) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE get_Locked(VARIANT_BOOL* pVal) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE put_Locked(VARIANT_BOOL fLock) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE Initialize(VARIANT vInData) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE Refresh() = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;

protected:
    ~ICustomControl() = default;
};

// Shares many operations with ICustomControl but does not derive from it, and the slots differ:
// Refresh is 8 there and 12 here, while slot 8 here is Dock. Casting one pointer to the other
// would therefore run the wrong operation; use QueryInterface. Move takes twips, 1440 to the inch,
// so at 96 dots per inch a pixel is 15 twips and a width of 200 pixels is passed as 3000.
struct IDialog : IDispatch {
    static constexpr IID iid = make_guid("9EF896B2-AB19-11D3-9A8E-0050DA3393D8");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_CallBack(ICallBack** pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE putref_CallBack(ICallBack* icb) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_IsDocked(VARIANT_BOOL* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE get_Locked(VARIANT_BOOL* pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE put_Locked(VARIANT_BOOL fLock) = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE Initialize(VARIANT vInData) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE Hide() = 0;
    // 7; lMode optional: an omitted mode is 0.
    virtual HRESULT STDMETHODCALLTYPE Show(LONG lMode) = 0;
    // 8; hWndParent: a window handle.
    virtual HRESULT STDMETHODCALLTYPE Dock(LONG hWndParent) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE UnDock() = 0;
    // 10
    virtual HRESULT STDMETHODCALLTYPE Unload() = 0;
    // 11; twips.
    virtual HRESULT STDMETHODCALLTYPE Move(FLOAT rLeft, FLOAT rTop, FLOAT rWidth, FLOAT rHeight) = 0;
    // 12
    virtual HRESULT STDMETHODCALLTYPE Refresh() = 0;
    // 13
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;

protected:
    ~IDialog() = default;
};
