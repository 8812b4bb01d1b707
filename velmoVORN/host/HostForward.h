// Forward declarations of every host interface, so that the contract, the services and the
// framework objects can name each other in their operations without a cycle of includes.
#pragma once

// Host contract (implemented by the plug-in).
struct IPlugIn;
struct ITestElement;
struct ITestContainer;
struct IConfigData;
struct ILimitData;
struct IResultData;
struct IMeasurement;
struct ICustomControl;
struct IDialog;
struct IVORNTest;

// Host services.
struct ILanguage;
struct IErrorService;
struct IRegistryKey;
struct ICommsService;
struct ICommPortList;
struct ICommPort;
struct ICommMessage;
struct IXmlTools;
struct IXmlDocument;
struct IXmlParser;
struct IXmlElement;
struct IXmlNode;
struct IXmlNodeList;
struct IReport;
struct IUtilities;
struct IElementTitle;
struct IHostImages;

// Host controls.
struct XTgToolbar;
struct ITgToolbarEvents;
struct ITgButton;
struct ITgStatusPanel;
struct ITgIndicator;
struct ITgStandardChoice;
struct XTgContentPane;
struct ITgPage;
struct XTgProgressBar;
struct XLimitView;

// Host test framework objects.
struct ITestSetup;
struct ITestElementBase;
struct ISequenceBase;
struct IElementInfo;
struct IElementFilter;
struct IStandardCollection;
struct IStandard;
struct ILimit;
struct IServiceRecord;
struct IMtiList;
struct IMtiRecord;
struct IMtiProperties;
struct IMtiProperty;
struct ICallBack;
struct ILog;
struct IPlugInPanel;
struct IPlugInMenu;
