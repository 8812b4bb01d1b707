// The yes/no prompt: a question (lblPrompt) with Yes (cmdAccept) and No (cmdDecline) beside a
// question-mark icon. Tests and sequences ask the abort question with it. The Y and N keys answer
// like the buttons, whatever the shift state and wherever the focus is; an answer raises
// YesNoOption and hides the window, which ends the caller's modal display. Closing it any other
// way gives no answer.
#pragma once

#include "velmoVORN/execution/FPromptBase.h"

#include <string_view>

class QPushButton;

class FYesNoPrompt : public FPromptBase {
    Q_OBJECT

public:
    // Choice values of YesNoOption.
    static constexpr long kChoiceYes = 1;
    static constexpr long kChoiceNo = 2;

    static constexpr std::u16string_view kCaptionKey = u"20450::velmo VORN plug-in";
    static constexpr std::u16string_view kDefaultQuestionKey =
        u"202::Do you want to end this test and discard all previous test results?";
    static constexpr std::u16string_view kYesKey = u"3::&Yes";
    static constexpr std::u16string_view kNoKey = u"4::&No";

    FYesNoPrompt(QWidget* parent = nullptr);
    ~FYesNoPrompt() override;

    // Loads the window, then shows the language text of sKey as the question.
    void SetQuestion(std::u16string_view sKey);

signals:
    void YesNoOption(long eynoChoice);
    void YesNoStatusChanged(FYesNoPrompt* frmYesNoPrompt, long efsYesNoPromptStatus);

protected:
    void loaded() override;
    void statusChanged(long status) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void answer(long choice);
    // True when the key answered the question.
    bool answerKey(int key);

    QPushButton* m_accept = nullptr;
    QPushButton* m_decline = nullptr;
};
