/*
 * Fills a one-button warning window and reports its life cycle through PromptStatus. SetMessage
 * stores the tag and sets the texts before it calls Load, so a receiver of status 1 already finds
 * them in place.
 */
#include "velmoVORN/execution/FPretestPrompt.h"

#include "velmoVORN/common/QtText.h"

#include <QPushButton>

namespace {

using vorn::toQString;

constexpr int kOkLeft = 2160;
// The warning icon, 31 x 32 pixels at 96 DPI.
constexpr QSize WarningIconTwips(465, 480);

} // namespace

FPretestPrompt::FPretestPrompt(QWidget* parent) : FPromptBase(QStringLiteral("FPretestPrompt"), u"MBOX:WARNING", WarningIconTwips, parent)
{
    m_ok = new QPushButton(toQString(defaultText(kOkKey)), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    place(m_ok, kOkLeft, kButtonTop, kButtonWidth, kButtonHeight);
    connect(m_ok, &QPushButton::clicked, this, &FPretestPrompt::Unload);
}

FPretestPrompt::~FPretestPrompt()
{
    // Unloading has to happen here: in the base destructor statusChanged would no longer reach
    // this class, and status 3 would be lost.
    Unload();
}

void FPretestPrompt::SetMessage(std::u16string_view sText, std::u16string_view sTag)
{
    m_tag = sTag;
    setPromptText(sText);
    setTranslatedTitle(kCaptionKey);
    setTranslated(m_ok, kOkKey);
    Load();
}

void FPretestPrompt::statusChanged(long status)
{
    emit PromptStatus(status);
}
