// The window of an inspection element ("FInspection"): the element's name, then one row for each
// item of its checklist, with three choices (passed, failed, not applicable) and a remark, and the
// buttons OK, offered once every item is answered, and Abort.
//
// Object names: the item's text lblItemN, its choices optPassedN, optFailedN, optNotApplicableN,
// its remark txtRemarkN (N from 1), the buttons cmdOK and cmdAbort. Captions are language keys of
// the host's section "Velmo", translated when the window is made.
#pragma once

#include "workbench/inspection/Checklist.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace workbench {

class InspectionWindow : public QDialog {
    Q_OBJECT
public:
    // A window for `items`, showing the answers they hold already.
    InspectionWindow(const QString& title, const std::vector<CheckItem>& items, QWidget* parent = nullptr);
    ~InspectionWindow() override;

    // The object name of item `number`'s choice of `answer` ("optFailed2"), of its remark
    // ("txtRemark2").
    static QString choiceName(CheckAnswer answer, int number);
    static QString remarkName(int number);

    // The items with the answers and remarks given so far.
    std::vector<CheckItem> answers() const;

    struct Answered {
        // OK was pressed; false when the operator aborted or closed the window.
        bool confirmed = false;
        // The answers given, also those given before an abort.
        std::vector<CheckItem> items;
    };
    // Shows the window modally without an owner and answers what the operator gave.
    static Answered ask(const QString& title, const std::vector<CheckItem>& items);

private:
    void addRow(int number, const CheckItem& item);
    void updateOk();

    std::vector<CheckItem> m_items;
    std::vector<QButtonGroup*> m_choices;
    std::vector<QLineEdit*> m_remarks;
    QPushButton* m_ok = nullptr;
};

} // namespace workbench
