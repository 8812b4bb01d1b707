// How the operator finds its way around the windows of a run, by object name: the test guide
// window "FTestGuide" with the host's toolbar, whose commands are known by their identifiers, the
// prompts "FYesNoPrompt" (cmdAccept, cmdDecline) and "FPretestPrompt" (cmdOK), and the lead
// calibration window "FCalibrateLeads" (cmdCalibrate, cmdSave, cmdCancel, txtSerial).
//
// A toolbar command is the button "cmdID" of the host's toolbar (cmd202 for run). A button is
// offered when it is visible and enabled.
#pragma once

#include "velmoVORN/host/ContractValues.h"

#include <QString>

class QAbstractButton;
class QWidget;

namespace workbench {

class GuideControls {
public:
    // The toolbar button of a command; null when the window has none.
    static QAbstractButton* command(QWidget* window, ToolbarCommand id);
    // Whether the command is offered now (visible and enabled).
    static bool commandReady(QWidget* window, ToolbarCommand id);
    // The button of that object name below `window`; null when there is none.
    static QAbstractButton* button(QWidget* window, const QString& name);
    static bool buttonReady(QWidget* window, const QString& name);
    // The guide runs a test: Stop is offered and Run is not.
    static bool running(QWidget* guide);
};

} // namespace workbench
