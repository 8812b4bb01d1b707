// The host's services as the plug-in sees them: language texts, errors, registry, serial comms,
// XML objects, the report builder, utilities, titles and images, and the host controls of the
// velmoTGCL2 and velmoView libraries.
//
// Conventions of every interface here (and in FrameworkObjects.h):
// - The number beside an operation is its slot after the seven of IUnknown and IDispatch. Slots
//   that the plug-in never calls are reserved: they answer E_NOTIMPL unless an implementer
//   overrides them, and keep the positions of the slots the plug-in does call.
// - Texts passed in are BSTR by value (the caller keeps them) unless marked by reference (BSTR*);
//   results come through the trailing out-parameter and belong to the caller.
// - An object result that is null with S_OK means "nothing" (not found, none held).
// - Lists of arguments (language arguments, comms parameters, value lists, callback arguments)
//   travel as a VARIANT* holding a one-dimensional array (VT_ARRAY|VT_VARIANT, or VT_ARRAY|VT_BSTR
//   for comms parameters); a null pointer or VT_EMPTY means an empty list (our choice of type).
// - An omitted optional VARIANT argument is VT_ERROR with DISP_E_PARAMNOTFOUND; an omitted optional
//   object is a null pointer; an omitted optional number is the default the caller fills in.
// - Window handles are the runtime's 32-bit handles (LONG), colours 0x00BBGGRR values (LONG).
#pragma once

#include "platform/automation/Interfaces.h"
#include "velmoVORN/host/HostForward.h"

// Roots of the registry, as IRegistryKey OpenKey takes them.
enum RegistryRoot : LONG {
    rrClassesRoot = static_cast<LONG>(0x80000000u),
    rrCurrentUser = static_cast<LONG>(0x80000001u),
    rrLocalMachine = static_cast<LONG>(0x80000002u),
};

// Host error numbers. The plug-in raises the first four itself through IErrorService RaiseError.
inline constexpr HRESULT HOST_E_FILE_NOT_FOUND = hresult_from_bits(0x8004A22Au);
inline constexpr HRESULT HOST_E_INVALID_TEMPLATE = hresult_from_bits(0x8004A22Cu);
inline constexpr HRESULT HOST_E_NO_CONFIGURATION = hresult_from_bits(0x8004A28Eu);
inline constexpr HRESULT HOST_E_BAD_PATH = hresult_from_bits(0x8004A28Fu);
// A host warning that building the catalogue passes over.
inline constexpr HRESULT HOST_E_IGNORABLE = hresult_from_bits(0x80048ACDu);
// Failures of a container's Add that the plug-in passes on to its caller (our assignment of
// meanings: no acceptable child, relative element not in the container, unknown relation code).
inline constexpr HRESULT SEQ_E_INVALID_CHILD = hresult_from_bits(0x8004A2C3u);
inline constexpr HRESULT SEQ_E_RELATIVE_NOT_FOUND = hresult_from_bits(0x8004A2F1u);
inline constexpr HRESULT SEQ_E_BAD_RELATION = hresult_from_bits(0x8004A2F2u);
// Failures of IRegistryKey: the key cannot be opened; the store cannot be read or written; the
// value does not exist. Readers pass the first two on and go on after the third.
inline constexpr HRESULT REGKEY_E_CANNOT_OPEN = hresult_from_bits(0x8004A68Bu);
inline constexpr HRESULT REGKEY_E_STORE_FAILED = hresult_from_bits(0x8004A68Du);
inline constexpr HRESULT REGKEY_E_VALUE_MISSING = hresult_from_bits(0x8004A68Eu);

// Language texts. Keys are "number::default text"; the default answers when a section holds no
// translation; "%%1" and "%%2" take the arguments.
struct ILanguage : IDispatch {
    static constexpr IID iid = make_guid("00BD49C0-04A7-4BEA-BAA1-227A62D5B50C");
    // 0; avArgs: the arguments for "%%1", "%%2"...
    virtual HRESULT STDMETHODCALLTYPE GetText(BSTR sSection, BSTR sKey, VARIANT* avArgs, BSTR* pVal) = 0;
    // 1; the control collection travels as the window handle of the form or user control whose
    // child controls carry key captions (text, title and tooltip are translated in place); LONG
    // handle in place of a collection object is our choice.
    virtual HRESULT STDMETHODCALLTYPE TranslateControls(BSTR sSection, LONG hWndControls) = 0;

protected:
    ~ILanguage() = default;
};

struct IErrorService : IDispatch {
    static constexpr IID iid = make_guid("9D26A2B9-2268-40F8-8C2D-3C9DBD483E3D");
    // 0; records the error information and answers lNumber as its failure code, so that the
    // caller passes the error on by returning that code (our choice of result). lLevel: 3 detected
    // here, 1 passed on.
    virtual HRESULT STDMETHODCALLTYPE RaiseError(BSTR sPlugInID, LONG lNumber, BSTR sSource, LONG lLevel) = 0;
    // 1; the error is handed over as its number, source and description (our choice: three
    // parameters for the error); sClassName names the reporting class. Reporting succeeds: the
    // caller goes on normally.
    virtual HRESULT STDMETHODCALLTYPE ReportError(LONG lNumber, BSTR sSource, BSTR sDescription,
                                                  BSTR sClassName) = 0;

protected:
    ~IErrorService() = default;
};

// One registry key, made anew for each use and opened with OpenKey.
struct IRegistryKey : IDispatch {
    static constexpr IID iid = make_guid("5A9AAD32-6C16-44E6-8583-8C798C12F0A8");
    // 0; a text value as VT_BSTR, a 32-bit value as VT_I4 (a VARIANT out, our choice); a missing
    // value fails with REGKEY_E_VALUE_MISSING.
    virtual HRESULT STDMETHODCALLTYPE GetValue(BSTR sName, VARIANT* pvValue) = 0;
    // 1; the variant's type chooses the stored type: VT_BSTR text, VT_I4 (or VT_I2) 32-bit integer
    // (a VARIANT in, our choice).
    virtual HRESULT STDMETHODCALLTYPE SetValue(BSTR sName, VARIANT vValue) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_ValueCount(LONG* pVal) = 0;
    // 3; lIndex counts from 1 to ValueCount (our choice), in the order the values were first written.
    virtual HRESULT STDMETHODCALLTYPE get_ValueName(LONG lIndex, BSTR* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved7() { return E_NOTIMPL; }
    // 8; lRoot: a RegistryRoot (a LONG code, our choice); sKeyPath below it, parts separated by
    // "\". A key that does not exist opens too: it holds no values until the first SetValue
    // creates it.
    virtual HRESULT STDMETHODCALLTYPE OpenKey(LONG lRoot, BSTR sKeyPath) = 0;

protected:
    ~IRegistryKey() = default;
};

struct ICommsService : IDispatch {
    static constexpr IID iid = make_guid("436D0572-5E2A-4F84-8AEA-B6349F892C7D");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Ports(ICommPortList** pVal) = 0;

protected:
    ~ICommsService() = default;
};

// The serial ports known to the comms service; ports are numbered from 1.
struct ICommPortList : IDispatch {
    static constexpr IID iid = make_guid("27A6024C-0C7B-44CC-B1CD-9410D28E304C");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    // 1; sSettings like "9600,O,8,1"; the opened port comes back as an object that answers ICommPort
    // (an IDispatch result, our choice).
    virtual HRESULT STDMETHODCALLTYPE Open(LONG lPort, BSTR sSettings, IDispatch** pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    // 4; the port number assigned to a device identifier, below 1 when none; sReserved is always
    // empty.
    virtual HRESULT STDMETHODCALLTYPE FindPort(BSTR sDeviceID, BSTR sReserved, LONG* pVal) = 0;

protected:
    ~ICommPortList() = default;
};

struct ICommPort : IDispatch {
    static constexpr IID iid = make_guid("48FCBD43-2AF9-4481-9C26-5D438B8053E4");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    // 1; received messages waiting in the queue.
    virtual HRESULT STDMETHODCALLTYPE get_MessageCount(LONG* pVal) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_IsOpen(VARIANT_BOOL* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    // 5; avParams: a VT_ARRAY|VT_BSTR array of parameter texts (empty array or VT_EMPTY: none).
    virtual HRESULT STDMETHODCALLTYPE CreateMessage(BSTR sCommand, VARIANT* avParams, ICommMessage** pVal) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE Send(ICommMessage* pMessage) = 0;
    // 7; takes the oldest waiting message off the queue (null when none waits).
    virtual HRESULT STDMETHODCALLTYPE Receive(ICommMessage** pVal) = 0;

protected:
    ~ICommPort() = default;
};

struct ICommMessage : IDispatch {
    static constexpr IID iid = make_guid("E0395C23-D1C5-4282-9678-2C3A6069AF64");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Command(BSTR* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_ParameterCount(LONG* pVal) = 0;
    // 3; lIndex counts from 0; parameters are texts (our choice of type).
    virtual HRESULT STDMETHODCALLTYPE get_Parameter(LONG lIndex, BSTR* pVal) = 0;

protected:
    ~ICommMessage() = default;
};

// The host's XML utility service.
struct IXmlTools : IDispatch {
    static constexpr IID iid = make_guid("72724ECD-9AEF-4CE8-A13B-FB89660C9D96");
    // 0; a new, empty document; the object also answers IXmlParser.
    virtual HRESULT STDMETHODCALLTYPE NewDocument(IXmlDocument** pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    // 3; a new element named "Status" holding lStatus and sText (our choice of types: LONG, text).
    virtual HRESULT STDMETHODCALLTYPE WriteStatus(IXmlDocument* ixdOwner, LONG lStatus, BSTR sText,
                                                  IXmlElement** pVal) = 0;
    // 4; reads back what WriteStatus wrote: status and text, both out by reference (our choice).
    virtual HRESULT STDMETHODCALLTYPE ReadStatus(IXmlElement* ixeIn, LONG* plStatus, BSTR* psText) = 0;
    // 5; reads back what WriteValue wrote (a VARIANT out, our choice).
    virtual HRESULT STDMETHODCALLTYPE ReadValue(IXmlElement* ixeIn, VARIANT* pvValue) = 0;
    // 6; a new element named "Value" holding vValue (the value text); lFlags 0 (our choice: LONG).
    virtual HRESULT STDMETHODCALLTYPE WriteValue(IXmlDocument* ixdOwner, VARIANT vValue, LONG lFlags,
                                                 IXmlElement** pVal) = 0;

protected:
    ~IXmlTools() = default;
};

struct IXmlDocument : IDispatch {
    static constexpr IID iid = make_guid("53B79199-FC74-4B68-AA76-50081E83EEB4");
    // 0; null while the document is empty.
    virtual HRESULT STDMETHODCALLTYPE get_DocumentElement(IXmlElement** pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    // 2; a new element of this document, not yet attached anywhere.
    virtual HRESULT STDMETHODCALLTYPE CreateElement(BSTR sName, IXmlElement** pVal) = 0;

protected:
    ~IXmlDocument() = default;
};

// Loading text into a document; answered by the documents that IXmlTools makes.
struct IXmlParser : IDispatch {
    static constexpr IID iid = make_guid("8D7E7C5E-69D5-40BF-8925-A6FA0BA6BDA6");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved7() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved8() { return E_NOTIMPL; }
    // 9; replaces the document's content; a malformed or empty text fails the call and leaves the
    // document empty.
    virtual HRESULT STDMETHODCALLTYPE LoadXml(BSTR sXml) = 0;

protected:
    ~IXmlParser() = default;
};

// A node of a document: what a node list hands out and what AppendChild takes. Elements answer
// both IXmlNode and IXmlElement; other nodes (text, comments) answer IXmlNode only.
struct IXmlNode : IDispatch {
    static constexpr IID iid = make_guid("FA02FCAD-07B3-43B9-9D7E-F17E88B1B85F");

protected:
    ~IXmlNode() = default;
};

struct IXmlElement : IDispatch {
    static constexpr IID iid = make_guid("09C03EB9-7261-4E6C-A882-1288DAF035AD");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) = 0;
    // 1; renames the element.
    virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR sName) = 0;
    // 2; a missing attribute gives "".
    virtual HRESULT STDMETHODCALLTYPE get_Attribute(BSTR sName, BSTR* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE put_Attribute(BSTR sName, BSTR sValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
    // 7; all child nodes, in document order.
    virtual HRESULT STDMETHODCALLTYPE get_ChildNodes(IXmlNodeList** pVal) = 0;
    // 8; appends a node of the same document (an element passes itself through IXmlNode).
    virtual HRESULT STDMETHODCALLTYPE AppendChild(IXmlNode* pChild) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE HasChildNodes(VARIANT_BOOL* pVal) = 0;
    // 10; the text content of the element.
    virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11() { return E_NOTIMPL; }
    // 12; appends a new child element with that name whose content is sText (may be empty).
    virtual HRESULT STDMETHODCALLTYPE AddTextChild(BSTR sName, BSTR sText) = 0;
    // 13; the lIndex-th (from 0) child element of that exact name; null when there is none.
    virtual HRESULT STDMETHODCALLTYPE SelectChild(BSTR sName, LONG lIndex, IXmlElement** pVal) = 0;

protected:
    ~IXmlElement() = default;
};

struct IXmlNodeList : IDispatch {
    static constexpr IID iid = make_guid("DC19AF75-35D1-4DC9-A4AD-168E445C7FD5");
    // 0; lIndex counts from 0.
    virtual HRESULT STDMETHODCALLTYPE get_item(LONG lIndex, IXmlNode** pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) = 0;

protected:
    ~IXmlNodeList() = default;
};

// The host's report builder, handed to PrintReport. The plug-in adds tables in the report
// mark-up: column specification, header line and rows, each line ended by ";".
struct IReport : IDispatch {
    static constexpr IID iid = make_guid("36DFC342-1690-45FB-A73A-87F55BD1BD6D");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    // 5; table setting made before each table (the plug-in passes 7; name ours).
    virtual HRESULT STDMETHODCALLTYPE put_TableFormat(LONG lFormat) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved7() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved8() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved9() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved10() { return E_NOTIMPL; }
    // 11; the usable width in the report's width units (the plug-in asks with 10).
    virtual HRESULT STDMETHODCALLTYPE get_Width(LONG lWhat, LONG* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved13() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved14() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved15() { return E_NOTIMPL; }
    // 16; table setting made before each table (the plug-in passes 0; name ours).
    virtual HRESULT STDMETHODCALLTYPE put_TableBorder(SHORT iBorder) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved17() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved18() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved19() { return E_NOTIMPL; }
    // 20; table setting made before each table (the plug-in passes 1; name ours).
    virtual HRESULT STDMETHODCALLTYPE put_TableSpacing(LONG lSpacing) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved21() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved22() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved23() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved24() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved25() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved26() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved27() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved28() { return E_NOTIMPL; }
    // 29; the three texts by reference, then three numbers (LONG, our choice; the plug-in passes 0).
    virtual HRESULT STDMETHODCALLTYPE AddTable(BSTR* psColumns, BSTR* psHeader, BSTR* psRows, LONG lOption1,
                                               LONG lOption2, LONG lOption3) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved30() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved31() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved32() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved33() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved34() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved35() { return E_NOTIMPL; }
    // 36; the report's own translation of a language key; the translated text is the out text
    // (parameters as ILanguage GetText, our choice).
    virtual HRESULT STDMETHODCALLTYPE Translate(BSTR sSection, BSTR sKey, VARIANT* avArgs, BSTR* psText) = 0;

protected:
    ~IReport() = default;
};

struct IUtilities : IDispatch {
    static constexpr IID iid = make_guid("A5E6C422-F05D-4162-B0DB-09D122F5EC9C");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    // 2; the invariant text of a value (a number without blanks, "." as decimal point); a VARIANT in
    // (our choice).
    virtual HRESULT STDMETHODCALLTYPE ValueToText(VARIANT vValue, BSTR* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved7() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved8() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved9() { return E_NOTIMPL; }
    // 10; True when vValue equals one of the values in avList (numbers compared as numbers); both
    // VARIANTs, our choice.
    virtual HRESULT STDMETHODCALLTYPE IsInList(VARIANT vValue, VARIANT* avList, VARIANT_BOOL* pVal) = 0;

protected:
    ~IUtilities() = default;
};

struct IElementTitle : IDispatch {
    static constexpr IID iid = make_guid("EA50C180-E519-49ED-8140-0D4CF47005D5");
    // 0; the caption of a window that shows this test; may be empty.
    virtual HRESULT STDMETHODCALLTYPE GetCaption(ITestElement* iteTest, BSTR* pVal) = 0;

protected:
    ~IElementTitle() = default;
};

struct IHostImages : IDispatch {
    static constexpr IID iid = make_guid("C0FF3897-4B40-4150-9870-BA058F952E43");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    // 3; the host picture with that identifier (101: the test guide's window icon); null when none.
    // LONG identifier and IPictureDisp result, our choice.
    virtual HRESULT STDMETHODCALLTYPE get_Picture(LONG lID, IPictureDisp** pVal) = 0;

protected:
    ~IHostImages() = default;
};

// Host controls. Their operations carry no positions of their own: they follow in the order in
// which the test guide, the calibration window and the limit data use them (positions, names and
// the types that the calling windows leave open are our choice). Each control also
// answers its window handle (get_hWnd, after the used operations), through which the plug-in
// places it on its own window with the runtime's window-system calls.

// The command bar along the bottom edge of the test guide.
struct XTgToolbar : IDispatch {
    static constexpr IID iid = make_guid("C804D2BD-782E-4597-959F-B281247AAB30");
    // 0; plMask: bit 1 skip, bit 2 not applicable, bit 4 always set; lStyle 3.
    virtual HRESULT STDMETHODCALLTYPE SetupButtons(LONG* plMask, LONG lStyle) = 0;
    // 1; a command of the window's own (900, calibrate) whose clicks raise Click.
    virtual HRESULT STDMETHODCALLTYPE AddCommand(LONG lCommandID, BSTR sCaption) = 0;
    // 2; the plug-in passes (900, 76, 8).
    virtual HRESULT STDMETHODCALLTYPE SetCommandLayout(LONG lCommandID, LONG lSetting1, LONG lSetting2) = 0;
    // 3; null when the toolbar has no such command.
    virtual HRESULT STDMETHODCALLTYPE get_Button(LONG lCommandID, ITgButton** pVal) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE AttachTest(ITestElement* iteTest, ITestSetup* itsSetup) = 0;
    // 5; 0 idle without result, 1 running, 2 idle with result.
    virtual HRESULT STDMETHODCALLTYPE put_RunState(LONG lState) = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE get_StatusPanel(ITgStatusPanel** pVal) = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE get_Indicator(ITgIndicator** pVal) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE get_ChosenStandard(ITgStandardChoice** pVal) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE Update() = 0;
    // 10
    virtual HRESULT STDMETHODCALLTYPE ShowContextMenu() = 0;
    // 11
    virtual HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) = 0;
    // 12; the toolbar raises its events on this sink and keeps a reference to it until it is set
    // to null (the window clears it when it unloads).
    virtual HRESULT STDMETHODCALLTYPE putref_EventSink(ITgToolbarEvents* pSink) = 0;

protected:
    ~XTgToolbar() = default;
};

// The toolbar's events, implemented by the window that carries the toolbar.
struct ITgToolbarEvents : IDispatch {
    static constexpr IID iid = make_guid("62DA7578-9B5B-43E6-B2D3-8C6C4BF1BDE9");
    // 0; the command clicked and the toolbar's flag for it.
    virtual HRESULT STDMETHODCALLTYPE Click(ITgButton* pButton, VARIANT_BOOL fFlag) = 0;
    // 1; the toolbar's height changed.
    virtual HRESULT STDMETHODCALLTYPE SizeChanged() = 0;
    // 2; the user chose a standard (read it through get_ChosenStandard).
    virtual HRESULT STDMETHODCALLTYPE StandardChosen() = 0;

protected:
    ~ITgToolbarEvents() = default;
};

// One command of the toolbar.
struct ITgButton : IDispatch {
    static constexpr IID iid = make_guid("26D66EE5-FFCC-4776-968D-D4CEE4FEC29B");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    // 5
    virtual HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL fEnabled) = 0;
    // 6; the command identifier.
    virtual HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() { return E_NOTIMPL; }
    // 8
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVisible) = 0;

protected:
    ~ITgButton() = default;
};

struct ITgStatusPanel : IDispatch {
    static constexpr IID iid = make_guid("B5DE2D2E-F6DA-4902-8523-62D695D1A6DE");
    // 0; the status code shown (0 when none).
    virtual HRESULT STDMETHODCALLTYPE put_Status(SHORT iStatus) = 0;
    // 1; an empty text clears it.
    virtual HRESULT STDMETHODCALLTYPE put_Text(BSTR sText) = 0;

protected:
    ~ITgStatusPanel() = default;
};

// The toolbar's activity indicator; both switches are on for the length of a run.
struct ITgIndicator : IDispatch {
    static constexpr IID iid = make_guid("288CC527-D25B-4F0A-98A6-818DF64DD400");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    // 1
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVisible) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    // 3
    virtual HRESULT STDMETHODCALLTYPE put_Active(VARIANT_BOOL fActive) = 0;

protected:
    ~ITgIndicator() = default;
};

// The standard chosen in the toolbar: its first and second name.
struct ITgStandardChoice : IDispatch {
    static constexpr IID iid = make_guid("439F6BE2-D6E8-4830-96E2-DB99692B7477");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_AlphaName(BSTR* pVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    // 2
    virtual HRESULT STDMETHODCALLTYPE get_CompleteName(BSTR* pVal) = 0;

protected:
    ~ITgStandardChoice() = default;
};

// The pane that fills the test guide above the toolbar.
struct XTgContentPane : IDispatch {
    static constexpr IID iid = make_guid("BA319BF9-A61D-46FE-B6E7-7C0909ECE9DA");
    // 0
    virtual HRESULT STDMETHODCALLTYPE Setup(ITestElement* iteTest, ITestSetup* itsSetup) = 0;
    // 1; the pane shows the result list through the window handle that the object answers as an
    // ICustomControl; an object without that interface is kept but not shown.
    virtual HRESULT STDMETHODCALLTYPE putref_ResultView(IDispatch* pResultView) = 0;
    // 2; the page's window comes with the descriptor; answers the new page's index.
    virtual HRESULT STDMETHODCALLTYPE AddPage(ITgPage* pPage, IDispatch* pPageControl, LONG* pVal) = 0;
    // 3; hWnd: the window that carries the pane.
    virtual HRESULT STDMETHODCALLTYPE Attach(LONG hWnd) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE Detach(LONG hWnd) = 0;
    // 5; drops the test, the setup, the result view and the pages.
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVisible) = 0;
    // 7; twips within the carrying window; a negative width or height fails and changes nothing.
    virtual HRESULT STDMETHODCALLTYPE Move(FLOAT rLeft, FLOAT rTop, FLOAT rWidth, FLOAT rHeight) = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) = 0;

protected:
    ~XTgContentPane() = default;
};

// The descriptor of a page added to the pane; set in this order.
struct ITgPage : IDispatch {
    static constexpr IID iid = make_guid("08F83BE2-1523-40DC-ABCC-F0A3DB905079");
    // 0; the colour made transparent in the pictures.
    virtual HRESULT STDMETHODCALLTYPE put_MaskColor(LONG lColor) = 0;
    // 1; the window of the page's control.
    virtual HRESULT STDMETHODCALLTYPE put_hWnd(LONG hWnd) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE putref_Picture(IPictureDisp* pPicture) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE putref_SelectedPicture(IPictureDisp* pPicture) = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE put_Caption(BSTR sCaption) = 0;

protected:
    ~ITgPage() = default;
};

// The progress bar of the lead calibration window.
struct XTgProgressBar : IDispatch {
    static constexpr IID iid = make_guid("0B74145A-8D2E-460E-98C5-60DFEC65FA45");
    // 0
    virtual HRESULT STDMETHODCALLTYPE put_Text(BSTR sText) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVisible) = 0;
    // 2
    virtual HRESULT STDMETHODCALLTYPE put_Busy(VARIANT_BOOL fBusy) = 0;
    // 3; redraws at once.
    virtual HRESULT STDMETHODCALLTYPE Refresh() = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) = 0;

protected:
    ~XTgProgressBar() = default;
};

// The dispatch identifier through which the limit data calls XLimitView DefineLimit late-bound.
inline constexpr DISPID DISPID_XLimitView_DefineLimit = 0x60030005;

// The host's limit editor. It also answers ICustomControl, so that the element setup dialog can
// carry it like the plug-in's own editors.
struct XLimitView : IDispatch {
    static constexpr IID iid = make_guid("278EF71E-9A4E-49C6-8568-070E2F98203C");
    virtual HRESULT STDMETHODCALLTYPE Reserved0() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved1() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved2() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
    // 5, dispatch identifier DISPID_XLimitView_DefineLimit (the slot follows the identifier's
    // member number); sUnits lists the units offered, separated by ";".
    virtual HRESULT STDMETHODCALLTYPE DefineLimit(BSTR sLimitKey, BSTR sCaption, BSTR sUnit, BSTR sUnits) = 0;

protected:
    ~XLimitView() = default;
};
