// The pretest prompt: a message (lblPrompt) with one OK button (cmdOK) beside a warning icon. The
// test element shows in it that the tester does not answer or does not support the test. The
// message is shown exactly as given; the caller's tag is kept for whoever reads it. OK unloads the
// window, which ends the caller's modal display.
#pragma once

#include "velmoVORN/execution/FPromptBase.h"

#include <string>
#include <string_view>

class QPushButton;

class FPretestPrompt : public FPromptBase {
    Q_OBJECT

public:
    static constexpr std::u16string_view kCaptionKey = u"20001::velmo VORN(IN) plug-in";
    static constexpr std::u16string_view kOkKey = u"1::&OK";

    FPretestPrompt(QWidget* parent = nullptr);
    ~FPretestPrompt() override;

    // Keeps sTag, shows sText unchanged (it is not translated again), sets the caption and the
    // button's text and loads the window.
    void SetMessage(std::u16string_view sText, std::u16string_view sTag);
    const std::u16string& Tag() const noexcept { return m_tag; }

signals:
    void PromptStatus(long efsPromptStatus);

protected:
    void statusChanged(long status) override;

private:
    QPushButton* m_ok = nullptr;
    std::u16string m_tag;
};
