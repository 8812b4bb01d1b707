// How a control of the plug-in is made, carried and kept alive. Every control that the element
// setup dialog (FElementSetup) creates from a component identifier follows this contract:
//
// 1. The control is a runtime object, a ComObject<XThing, ICustomControl, ...> with its own
//    `static constexpr GUID class_id`, so that the data object that created the dialog reaches
//    the control's own operations through query_class<XThing>(entry.object) (the configuration
//    calls Owner and GetControl this way), never through a dynamic_cast.
// 2. Its window is one ControlWidget (ControlWidget.h) that the control makes as a child of the
//    parent window it is created in. ICustomControl get_hWnd answers windowing::handleOf(widget);
//    the dialog docks the control by re-parenting that handle (SetParent) into the host's window.
//    The constituent controls inside the widget carry the names of their design tables as
//    objectName; the dialog names the control's own widget "isc".
// 3. The widget holds one reference to the control object and drops it when it is destroyed
//    (with its parent window, or when the dialog unloads it). The object refers to its widget
//    only through a QPointer: once the widget is gone, the object's operations do nothing and
//    get_hWnd answers 0.
// 4. Each control class offers `static PlugInControl create(QWidget* parent)`, which makes the
//    object and its widget, translates the captions (ILanguage TranslateControls with the
//    widget's handle, section "VORN") and answers both; it answers an empty PlugInControl when
//    the control cannot be made. Its row in ControlTable.cpp maps its component identifier
//    ("velmoVORN.XThing") to that function.
//
// Controls of the host (the limit editor "VelmoView.XLimitView") are found through the runtime's
// class registration instead (ControlTable::create); they answer ICustomControl too, and their
// window is the one their get_hWnd names.
#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/automation/Interfaces.h"

class QWidget;

struct PlugInControl {
    // The control's runtime object (its identity interface); null: no control.
    ComPtr<IUnknown> object;
    // The control's window, owned by its parent window (Qt ownership), never by the object.
    QWidget* widget = nullptr;

    explicit operator bool() const noexcept { return object && widget; }
};

// The creation function of a plug-in control: the control made inside parent, or none.
using PlugInControlCreator = PlugInControl (*)(QWidget* parent);

// Translates the key captions of widget and of every control inside it through the host's
// language service (ILanguage TranslateControls, section "VORN"); without the service the keys
// stay as they are.
void translateCaptions(QWidget* widget);
