// Slot order of the host services and controls at the positions the plug-in calls.
#include "SlotTable.h"

#include "velmoVORN/host/HostServices.h"

#include <gtest/gtest.h>

// Position 0 is the interface's own first operation; the inherited ones, beginning with
// QueryInterface, lie ahead of it in the table and are not counted.
TEST(ServiceSlots, ILanguage)
{
    expect_slots({
        slot_row("GetText", &ILanguage::GetText, 0),
        slot_row("translate control captions", &ILanguage::TranslateControls, 1),
    });
}

// For a caller bound to the table, position alone separates the two operations: if they traded
// places, a call meant to raise an error would report one instead.
TEST(ServiceSlots, IErrorService)
{
    expect_slots({
        slot_row("RaiseError", &IErrorService::RaiseError, 0),
        slot_row("ReportError", &IErrorService::ReportError, 1),
    });
}

// The four value operations fill 0 to 3 and OpenKey follows at 8. Positions 4 to 7 have no row,
// yet dropping any of them would pull OpenKey forward.
TEST(ServiceSlots, IRegistryKey)
{
    expect_slots({
        slot_row("GetValue", &IRegistryKey::GetValue, 0),
        slot_row("SetValue", &IRegistryKey::SetValue, 1),
        slot_row("ValueCount", &IRegistryKey::get_ValueCount, 2),
        slot_row("ValueName", &IRegistryKey::get_ValueName, 3),
        slot_row("OpenKey", &IRegistryKey::OpenKey, 8),
    });
}

// The rows go from the service to the port list, the port and the message, and numbering restarts
// at each interface. Position 1, for example, is Open in ICommPortList but MessageCount in
// ICommPort.
TEST(ServiceSlots, Comms)
{
    expect_slots({
        slot_row("ICommsService Ports", &ICommsService::get_Ports, 0),
        slot_row("ICommPortList Open", &ICommPortList::Open, 1),
        slot_row("ICommPortList FindPort", &ICommPortList::FindPort, 4),
        slot_row("ICommPort MessageCount", &ICommPort::get_MessageCount, 1),
        slot_row("ICommPort IsOpen", &ICommPort::get_IsOpen, 2),
        slot_row("ICommPort Close", &ICommPort::Close, 3),
        slot_row("ICommPort CreateMessage", &ICommPort::CreateMessage, 5),
        slot_row("ICommPort Send", &ICommPort::Send, 6),
        slot_row("ICommPort Receive", &ICommPort::Receive, 7),
        slot_row("ICommMessage Command", &ICommMessage::get_Command, 0),
        slot_row("ICommMessage ParameterCount", &ICommMessage::get_ParameterCount, 2),
        slot_row("ICommMessage Parameter", &ICommMessage::get_Parameter, 3),
    });
}

// The two pairs run in opposite order: status is written at 3 and read at 4, while value is read
// at 5 and written at 6. Putting them in a uniform order would exchange reading and writing for
// one pair.
TEST(ServiceSlots, IXmlTools)
{
    expect_slots({
        slot_row("new document", &IXmlTools::NewDocument, 0),
        slot_row("write status element", &IXmlTools::WriteStatus, 3),
        slot_row("read status element", &IXmlTools::ReadStatus, 4),
        slot_row("read value element", &IXmlTools::ReadValue, 5),
        slot_row("write value element", &IXmlTools::WriteValue, 6),
    });
}

// LoadXml is bound through IXmlParser, so its 9 belongs to that interface; in IXmlElement 9 is
// HasChildNodes. The node list has item at 0 before count at 1, the reverse of ISequenceBase,
// where count at 8 precedes item at 9.
TEST(ServiceSlots, XmlObjects)
{
    expect_slots({
        slot_row("IXmlDocument DocumentElement", &IXmlDocument::get_DocumentElement, 0),
        slot_row("IXmlDocument CreateElement", &IXmlDocument::CreateElement, 2),
        slot_row("IXmlParser LoadXml", &IXmlParser::LoadXml, 9),
        slot_row("IXmlElement name read", &IXmlElement::get_Name, 0),
        slot_row("IXmlElement name write", &IXmlElement::put_Name, 1),
        slot_row("IXmlElement attribute read", &IXmlElement::get_Attribute, 2),
        slot_row("IXmlElement attribute write", &IXmlElement::put_Attribute, 3),
        slot_row("IXmlElement children", &IXmlElement::get_ChildNodes, 7),
        slot_row("IXmlElement append child", &IXmlElement::AppendChild, 8),
        slot_row("IXmlElement HasChildNodes", &IXmlElement::HasChildNodes, 9),
        slot_row("IXmlElement text", &IXmlElement::get_Text, 10),
        slot_row("IXmlElement add text child", &IXmlElement::AddTextChild, 12),
        slot_row("IXmlElement SelectChild", &IXmlElement::SelectChild, 13),
        slot_row("IXmlNodeList item", &IXmlNodeList::get_item, 0),
        slot_row("IXmlNodeList count", &IXmlNodeList::get_Count, 1),
    });
}

// These are the six operations that UsedOnlyReport implements and records under the same numbers,
// so a changed position has to be changed there too. Reserved operations such as Reserved6 and
// Reserved10 hold places in between.
TEST(ServiceSlots, IReport)
{
    expect_slots({
        slot_row("table setting 5", &IReport::put_TableFormat, 5),
        slot_row("width", &IReport::get_Width, 11),
        slot_row("table setting 16", &IReport::put_TableBorder, 16),
        slot_row("table setting 20", &IReport::put_TableSpacing, 20),
        slot_row("add table", &IReport::AddTable, 29),
        slot_row("translate a key", &IReport::Translate, 36),
    });
}

// None of these interfaces but IElementTitle has a row at 0. The seven positions between
// ValueToText at 2 and IsInList at 10 must all stay occupied, or IsInList moves.
TEST(ServiceSlots, UtilitiesTitlesAndImages)
{
    expect_slots({
        slot_row("IUtilities text of a value", &IUtilities::ValueToText, 2),
        slot_row("IUtilities value in list", &IUtilities::IsInList, 10),
        slot_row("IElementTitle caption", &IElementTitle::GetCaption, 0),
        slot_row("IHostImages picture", &IHostImages::get_Picture, 3),
    });
}

// Four interfaces with separate numbering. ITgButton jumps from 6 to 8 because Reserved7 lies
// between. The second name of ITgStandardChoice is at 2, not at 1 as in IStandard, so the two
// interfaces are not interchangeable for a caller bound to the table.
TEST(ServiceSlots, ToolbarParts)
{
    expect_slots({
        slot_row("ITgButton enable", &ITgButton::put_Enabled, 5),
        slot_row("ITgButton identifier", &ITgButton::get_ID, 6),
        slot_row("ITgButton hide", &ITgButton::put_Visible, 8),
        slot_row("ITgStatusPanel status", &ITgStatusPanel::put_Status, 0),
        slot_row("ITgStatusPanel text", &ITgStatusPanel::put_Text, 1),
        slot_row("ITgIndicator 1", &ITgIndicator::put_Visible, 1),
        slot_row("ITgIndicator 3", &ITgIndicator::put_Active, 3),
        slot_row("ITgStandardChoice first text", &ITgStandardChoice::get_AlphaName, 0),
        slot_row("ITgStandardChoice second text", &ITgStandardChoice::get_CompleteName, 2),
    });
}

// The controls' own operations follow the order in which the guide window and the calibration
// window use them; the plug-in and the workbench both rely on these positions.
TEST(ServiceSlots, XTgToolbar)
{
    // The toolbar rows run from 0 to 12 without a gap, so a new operation can only go after the
    // event sink without moving a tested position. Numbering restarts for ITgToolbarEvents, whose
    // three rows are likewise unbroken.
    expect_slots({
        slot_row("button set-up", &XTgToolbar::SetupButtons, 0),
        slot_row("add command", &XTgToolbar::AddCommand, 1),
        slot_row("command settings", &XTgToolbar::SetCommandLayout, 2),
        slot_row("button by identifier", &XTgToolbar::get_Button, 3),
        slot_row("attach test", &XTgToolbar::AttachTest, 4),
        slot_row("set run state", &XTgToolbar::put_RunState, 5),
        slot_row("status panel", &XTgToolbar::get_StatusPanel, 6),
        slot_row("activity indicator", &XTgToolbar::get_Indicator, 7),
        slot_row("chosen standard", &XTgToolbar::get_ChosenStandard, 8),
        slot_row("update", &XTgToolbar::Update, 9),
        slot_row("context operation", &XTgToolbar::ShowContextMenu, 10),
        slot_row("window handle", &XTgToolbar::get_hWnd, 11),
        slot_row("event sink", &XTgToolbar::putref_EventSink, 12),
        slot_row("event click", &ITgToolbarEvents::Click, 0),
        slot_row("event size change", &ITgToolbarEvents::SizeChanged, 1),
        slot_row("event standard chosen", &ITgToolbarEvents::StandardChosen, 2),
    });
}

// Both interfaces are covered from 0 without a gap, the pane to 8 and the page to 4. The window
// handle goes in opposite directions: it is read from the pane at 8 and written to the page at 1.
TEST(ServiceSlots, XTgContentPaneAndPage)
{
    expect_slots({
        slot_row("pane set up", &XTgContentPane::Setup, 0),
        slot_row("pane result view", &XTgContentPane::putref_ResultView, 1),
        slot_row("pane add page", &XTgContentPane::AddPage, 2),
        slot_row("pane attach", &XTgContentPane::Attach, 3),
        slot_row("pane detach", &XTgContentPane::Detach, 4),
        slot_row("pane clear", &XTgContentPane::Clear, 5),
        slot_row("pane visible", &XTgContentPane::put_Visible, 6),
        slot_row("pane move", &XTgContentPane::Move, 7),
        slot_row("pane window handle", &XTgContentPane::get_hWnd, 8),
        slot_row("page mask colour", &ITgPage::put_MaskColor, 0),
        slot_row("page window handle", &ITgPage::put_hWnd, 1),
        slot_row("page first picture", &ITgPage::putref_Picture, 2),
        slot_row("page second picture", &ITgPage::putref_SelectedPicture, 3),
        slot_row("page caption", &ITgPage::put_Caption, 4),
    });
}

// The window handle comes last at 4, while the toolbar has it at 11 and the content pane at 8, so
// a caller needs the matching interface to read it.
TEST(ServiceSlots, XTgProgressBar)
{
    expect_slots({
        slot_row("text", &XTgProgressBar::put_Text, 0),
        slot_row("visibility", &XTgProgressBar::put_Visible, 1),
        slot_row("busy state", &XTgProgressBar::put_Busy, 2),
        slot_row("redraw", &XTgProgressBar::Refresh, 3),
        slot_row("window handle", &XTgProgressBar::get_hWnd, 4),
    });
}

// The limit data calls the editor late-bound by dispatch identifier; the vtable slot is the
// identifier's member number, so early and late binding reach the same operation.
TEST(ServiceSlots, XLimitViewSlotMatchesItsDispatchIdentifier)
{
    // The low 16 bits of the dispatch identifier are the member number: 0x60030005 & 0xFFFF is 5,
    // which becomes the expected slot.
    const std::size_t memberNumber = static_cast<std::size_t>(DISPID_XLimitView_DefineLimit & 0xFFFF);
    // Pins the identifier itself. The expected slot is derived from it, so if the constant and the
    // declaration moved together, the slot check alone would still pass.
    EXPECT_EQ(DISPID_XLimitView_DefineLimit, 0x60030005);
    expect_slots({slot_row("DefineLimit", &XLimitView::DefineLimit, memberNumber)});
}
